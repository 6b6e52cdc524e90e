// Known marks take out the lattice's fixed errors. Real readings carry, besides
// the reading error, fixed errors of a few hundredths to a few tenths of a
// lane per pattern that vary smoothly over the sea area. A known mark (a
// position known for certain, with the readings noted there) measures them
// where it lies: its residual is the reading as noted minus the reading
// computed at the true position, lanes.
//
// A calibration holds the residuals of each chain's known marks and, per
// chain, a constant correction typed by hand (from a correction sheet). The
// correction at a position is the lanes to add to readings typed there so
// that they become the theoretical lattice's: minus the residual that the
// chain's known marks within kCalibrationReachMetres predict there, or,
// where no known mark is within reach, the hand correction (none without
// one). A pattern that no known mark within reach has noted keeps the hand
// correction, or is not corrected. Positions are minutes of arc on the chains' datum;
// distances between a position and a mark are taken in the plane of metres
// east and north at their middle latitude, within a few metres of the
// ellipsoid's at 50 km. Pure: a built calibration is a value, safe to share
// between threads. This header holds the value, the correction at a
// position and the lane error it leaves there; the fit of the residuals is
// engine/calibration_fit.h, the build from known marks
// engine/calibration_build.h, and the known marks' error in metres, which
// calculates their fixes, engine/calibration_report.h.
//
// Measured on a synthetic logbook (per chain a ground of 35 km radius, fixed
// errors of 0.05 to 0.35 lane, 25 known marks noted with 0.02 lane of noise,
// rows with 0.03, five seeds; bench/logbook): corrected, 84 to 92 % as many
// fixes lie within 50 m of the truth as with the fixed errors taken out
// exactly, and 97 to 99 % as many within 150 m.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/calibration_fit.h"
#include "engine/chain.h"
#include "engine/pattern.h"
#include "engine/position.h"

namespace skerrit {

// A known mark as its file gives it.
struct KnownMark {
  ChainId chain = Chain7B;
  GeoPosition position;  // the true position, minutes of arc, chains' datum
  // The readings noted there, lanes since the start of each pattern
  // (engine/reading_set.h); none where not noted, purple always none on "0A".
  std::optional<double> red, green, purple;
  std::string name;  // for messages and the picture; may be empty
};

// Constant corrections of one chain, lanes added to typed readings; a
// pattern without one is not corrected.
struct HandCorrection {
  ChainId chain = Chain7B;
  std::optional<double> red, green, purple;  // lanes, typically within ±0.5
};

// Why a known mark could not be used.
enum class LeftOutReason {
  NoReading,    // none of its readings of the chain's patterns was noted, or none reads
  OutsideArea,  // its position lies outside the area of positions
  Slipped,      // a residual lies beyond kKnownMarkOutlierLanes from its neighbours'
};

// A known mark that could not be used, and why.
struct LeftOutMark {
  KnownMark mark;
  // Residuals from what its neighbours predict, lanes, per pattern (empty
  // where not noted); the one beyond kKnownMarkOutlierLanes is the slip.
  std::optional<double> redLanes, greenLanes, purpleLanes;
  LeftOutReason reason = LeftOutReason::NoReading;
  // Slipped: the pattern whose residual lies farthest from its neighbours',
  // and how far, lanes (beyond kKnownMarkOutlierLanes, never negative).
  Pattern slippedPattern = Pattern::Red;
  double slippedLanes = 0.0;
};

// What a chain's known marks say of themselves: how many are used and left
// out, and the leave-one-out error before and after the correction (each
// mark's residual, uncorrected and corrected from the other marks), root mean
// square over the used marks' readings. The same error in metres of a fix:
// engine/calibration_report.h.
struct ChainCalibrationSummary {
  ChainId chain = Chain7B;
  std::size_t used = 0;
  std::vector<LeftOutMark> leftOut;
  bool handCorrection = false;
  // Kriging corrects the chain (engine/calibration_kriging.h), not the plane
  // through the marks near a position: its leave-one-out error was the less.
  bool kriged = false;
  double lanesBefore = 0.0;  // lanes, all patterns together
  double lanesAfter = 0.0;   // lanes
};

// The correction that applies at one position of one chain.
struct CorrectionAt {
  bool applies = false;  // false: no known mark within reach and no hand correction
  // Lanes added to typed readings of each pattern; none where nothing
  // corrects that pattern here (no known mark within reach noted it and the
  // hand correction gives none, or the chain has no such pattern).
  std::optional<double> red, green, purple;
  bool byHand = false;  // the hand correction, no known mark within reach
  // The known marks that tell the correction: those within reach, at most
  // kMostNeighbourMarks of them, the nearest.
  std::size_t knownMarks = 0;
  std::optional<double> nearestKm;  // the nearest known mark, kilometres
  // The lane error left after the correction, lanes: Calibration::LaneErrorAt
  // the position; none where that states none.
  std::optional<double> laneSigma;
};

// The lanes that `correction` adds to readings of `pattern`; none where it
// does not correct that pattern.
std::optional<double> CorrectionLanes(const CorrectionAt& correction, Pattern pattern);

// The correction that the other used known marks of its chain give a used
// known mark (leave one out), lanes added to its readings; none for a
// pattern it did not note or that no other mark within reach noted.
struct LeaveOneOutCorrection {
  std::optional<double> red, green, purple;  // lanes
};

// A built calibration (engine/calibration_build.h makes it).
class Calibration {
 public:
  Calibration() = default;
  // The parts BuildCalibration makes: by chain (IndexOf), the fit of its used
  // known marks and its hand correction; the used marks (KnownMark) in the
  // order of the chain table, each chain's by latitude, with their
  // leave-one-out corrections; one summary per chain to report.
  Calibration(std::array<ChainFit, 4> fits, std::array<std::optional<HandCorrection>, 4> hand,
              std::vector<KnownMark> used, std::vector<LeaveOneOutCorrection> leftOneOut,
              std::vector<ChainCalibrationSummary> summaries);

  // The correction at `position` on `chain`; does not apply where nothing
  // corrects it.
  CorrectionAt At(ChainId chain, GeoPosition position) const;

  // The lane error left at `position` on `chain` after its known marks'
  // correction, lanes (a standard deviation, the same in each pattern): how
  // far the fixed error there may lie from what the marks within reach
  // predict, as the chain's residuals part with distance (PredictionError,
  // engine/calibration_fit.h). It grows from about the marks' own reading
  // error among them to a tenth of a lane or more far from them. Without
  // the reading error of the readings corrected. None where no known mark
  // is within reach or the chain has too few (kMarksForCalibratedError) to
  // tell.
  std::optional<double> LaneErrorAt(ChainId chain, GeoPosition position) const;

  // Whether anything corrects `chain` anywhere.
  bool Corrects(ChainId chain) const;

  // One summary per chain that has known marks or a hand correction, in the
  // order of the chain table.
  const std::vector<ChainCalibrationSummary>& Summaries() const { return summaries_; }

  // The known marks used, for the picture: each chain's in turn, in the
  // order of the chain table.
  const std::vector<KnownMark>& UsedMarks() const { return used_; }

  // The leave-one-out correction of each of UsedMarks(), in the same order.
  const std::vector<LeaveOneOutCorrection>& LeaveOneOutCorrections() const { return leftOneOut_; }

 private:
  std::array<ChainFit, 4> fits_;
  std::array<std::optional<HandCorrection>, 4> hand_;
  std::vector<KnownMark> used_;
  std::vector<LeaveOneOutCorrection> leftOneOut_;
  std::vector<ChainCalibrationSummary> summaries_;
};

}  // namespace skerrit
