// What "&Udregn" computes, for the dialog and the batch converter alike: a
// fix from two or three readings, with how good it is, or the readings of a
// position when no reading is given.
//
// Readings are lane counts (engine/reading_set.h), none where no reading is
// given; positions are minutes of arc. Pure: safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/calibration.h"
#include "engine/chain.h"
#include "engine/error_ellipse.h"
#include "engine/fix_search.h"
#include "engine/pattern.h"
#include "engine/position.h"
#include "engine/reading_set.h"
#include "engine/slip_search.h"

namespace skerrit {

// The pair that these readings ask for: Auto for all three, the pair of the
// two present ones, none for exactly one. With none present there is no fix
// to ask for either: check that first.
std::optional<PatternPair> PairForReadings(bool red, bool green, bool purple);

// The same for the readings of `readings`.
std::optional<PatternPair> PairForReadings(const ReadingSet& readings);

struct CalculationRequest {
  // The chain and the readings of a fix; no reading asks for the readings of
  // the position.
  ReadingSet readings;
  // A fix's approximate position, or the position whose readings are asked
  // for. A fix without one is sought from the middle of the chain.
  std::optional<GeoPosition> position;
  // The reading error, lanes. The ellipse of readings that nothing corrects
  // is drawn for it and kFixedErrorAllowanceLanes together (root sum of
  // squares), the allowance the slip search takes too, and so is that of a
  // position's readings, as a fix there would have it; the ellipse of three
  // readings that miss by more than their expected spread is widened by it
  // (see CalculationResult::ellipse).
  double laneSigma = kDefaultLaneSigma;
  // Whether three readings are weighed as typed against each single slip
  // that makes them agree (see ReadingSlip, SetLogLikelihood). Off, the
  // readings are taken as typed: the dialog asks again so when the user
  // declines a correction.
  bool seekSlips = true;
  // Known marks and hand corrections of the fixed errors, or none: the
  // lattice as it is. With one that corrects the chain, a fix's typed
  // readings get the correction at the approximate position (or, without
  // one, at the fix of the readings as typed, and where that is refused at
  // the fix search's starts in turn), are solved again, and the
  // correction is taken anew at the new fix until it settles; where the
  // known marks give a lane error (CorrectionAt::laneSigma) the ellipse is
  // drawn for it and laneSigma together (root sum of squares, so never for
  // less than laneSigma), and three readings are judged for slips against
  // that and kCalibratedFixedErrorAllowanceLanes, each set of them with the
  // correction at its own fix; where a correction applies
  // without such a lane error (by hand, or too few known marks) the ellipse
  // is drawn for laneSigma alone, and where none applies the readings are
  // uncorrected (see laneSigma). A position's readings are
  // a receiver's there: the theoretical readings minus the correction, so
  // that the same readings with the same calibration give the position back;
  // one that falls before its pattern's start is not written
  // (ReadingBeforeStart).
  // Not owned; it must outlive the call.
  const Calibration* calibration = nullptr;
};

enum class CalculationOutcome {
  Readings,    // the readings of the position
  Fix,         // the fix of the readings
  OneReading,  // a fix needs two readings or three
  NoFix,       // no fix: no settling, a crossing without width, no position to read, or a chain
               // outside the table
  ReadingsDisagree,  // three readings, and no crossing that all three agree with
  TwoCrossings,      // two readings without a position, whose lines cross twice within reach
  OutsideCoverage,   // a fix whose ellipse is beyond kMeaninglessEllipseMetres, far outside the
                     // chain's coverage
};

// A position's reading as a receiver there shows it, with the fixed error
// that a correction says, can lie below the start of its pattern: near the
// master's rear on a baseline's extension, where the lattice's lane count
// falls to nothing. No reading text holds such a count (a receiver shows the
// end of the zone before, which reads as another place), so it is not
// written: this names it and how far below the start it lies.
struct ReadingBeforeStart {
  Pattern pattern = Pattern::Red;
  double lanes = 0.0;  // below the pattern's start, lanes, more than kShownAsStartLanes
};

// A count this far below its pattern's start or less still reads, to the
// three decimals of a reading text, as the pattern's first lane, lanes.
inline constexpr double kShownAsStartLanes = 0.0005;

struct CalculationResult {
  CalculationOutcome outcome = CalculationOutcome::NoFix;
  // Readings: those computed at the position, none for a reading before its
  // pattern's start (`beforeStart`). Fix: the readings as given. The purple
  // one is always none on "0A"; all none for a refusal.
  ReadingSet readings;
  // Readings: those not written, before their pattern's start, in pattern
  // order. A result with any is to check.
  std::vector<ReadingBeforeStart> beforeStart;
  // The pair of the fix, or the best pair at the position; for a refused fix
  // the pair first tried from the approximate position.
  PatternPair pair = RedGreen;
  GeoPosition position;  // the fix, or the position of the readings
  // The 95 % ellipse of a fix with `pair` there; none where that crossing has
  // no width (a fix is then refused, readings have no ellipse). Drawn for
  // the lane error the readings carry (see CalculationRequest), and for a
  // fix of three readings times the misclosure's spreads where they miss by
  // more than one: the a-posteriori factor of a least-squares fit.
  std::optional<ErrorEllipse> ellipse;
  // The ellipse holds the allowance for the fixed errors, nothing having
  // corrected the readings: the front ends say "uden korrektion".
  bool uncorrectedEllipse = false;
  std::optional<double> residualLanes;  // a fix of three readings: see FixSearchResult
  std::optional<OtherCrossing> other;   // a fix of two readings: see FixSearchResult

  // Three readings are weighed as typed and with each single slip that makes
  // them agree (see SetLogLikelihood). The slips a Fix names: with
  // `corrected`, slips[0] is the one its position is the fix of, and the
  // rest are those of `alternatives` in their order; without, those of
  // `alternatives`. Empty where the set as typed is clearly the likeliest.
  std::vector<ReadingSlip> slips;
  bool corrected = false;  // the Fix is that of the readings with slips[0] applied
  // The other sets of three that fit about as well as the Fix's own (within
  // kClearlyLikeliestBy of it), likeliest first, at most kMostSlipsNamed - 1:
  // each its slip (none: the readings as typed) and how far its fix lies
  // from the Fix. Two readings from an approximate position: the other
  // crossings of their lines that may be the mark about as well as the Fix
  // by their distance from it (CrossingStartLogLikelihood, within
  // kClearlyLikeliestBy), nearest first, at most kMostSlipsNamed - 1.
  struct Alternative {
    std::optional<ReadingSlip> slip;
    GeoPosition position;
    double distanceMetres = 0.0;  // from the Fix, metres
    bool crossing = false;        // another crossing of the same two readings' lines
  };
  std::vector<Alternative> alternatives;
  // A corrected Fix whose typed set agreed too: that set's residual of the
  // reading its pair left out, lanes (the question shows it).
  std::optional<double> typedResidualLanes;
  // A Fix's distance from the approximate position, kilometres; none without
  // one.
  std::optional<double> startDistanceKm;
  // The two lines cross at a flat angle (below kWeakCrossingDegrees): the
  // ellipse is widened for it, and the front ends say "svag skæring".
  bool weakCrossing = false;
  // The fix, or the position of the readings, lies outside the chain's
  // coverage (InCoverage): the readings tell places there apart badly.
  bool outsideCoverage = false;
  // The correction applied (at the fix, or at the position of the
  // readings), when one applied: its lanes and lane error those the fix was
  // solved with, its known marks and the nearest those of the fix itself
  // once the correction settled. The readings above stay as typed: a
  // corrected fix's slips name the typed readings too.
  std::optional<CorrectionAt> correction;
};

// Sets of three named at most, the Fix's own among them.
inline constexpr std::size_t kMostSlipsNamed = 3;

// A fix farther than this from its approximate position says so, kilometres.
inline constexpr double kFarFixKm = 20.0;

// What a front end reports of a result: ok, check (the program changed a
// reading, or several sets would fit and the user must choose, or two
// readings' lines cross about as likely elsewhere, or the
// position lies outside the chain's coverage, or a position's reading could
// not be written), or error (refused: no position).
enum class CalculationStatus { Ok, Check, Error };
CalculationStatus StatusOf(const CalculationResult& result);

CalculationResult Calculate(const CalculationRequest& request);

}  // namespace skerrit
