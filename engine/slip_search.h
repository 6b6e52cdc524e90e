// Three readings that do not agree: which single reading may have been
// written down wrong, and how. A notebook's classic slips are a zone letter
// one off, a whole lane one off and a lane's tens digit one off; each moves
// a reading by a whole number of lanes, where the reading error and the
// lattice's fixed errors move it by tenths.
//
// How well three readings agree is their misclosure: the third reading's
// residual at the crossing of the other two, lanes, over the spread that the
// reading error gives it there (see ResidualSpreadFactor). For independent
// reading errors the misclosure in spreads is nearly the same whichever pair
// is crossed. The set as typed and each single slip that makes the three
// agree are weighed by it (SetLogLikelihood): a likelihood in the natural
// log, no unit. Positions are minutes of arc. Pure.
#pragma once

#include <optional>
#include <vector>

#include "engine/pattern.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"
#include "engine/reading_set.h"

namespace skerrit {

// How a reading can have been slipped when it was written down: its zone
// letter one off, its whole lane one off, or its lane's tens digit one off
// (ten lanes). A lane or ten-lane slip keeps the lane number in its
// pattern's range (red 0 to 23, green 30 to 47, purple 50 to 79).
enum class SlipKind { Zone, Lane, TenLanes };

// One reading of three changed so that the three agree at a crossing within
// reach.
struct ReadingSlip {
  Pattern pattern = Pattern::Red;
  SlipKind kind = SlipKind::Lane;
  // +1 when the reading as typed is one zone, lane or ten lanes too many
  // ("1D" typed for "1C"), -1 when one too few.
  int excess = 0;
  double typed = 0.0;      // the reading as given, lanes since the start of the pattern
  double corrected = 0.0;  // the reading that agrees, lanes: typed less the slip's lanes
};

// Readings that nothing has corrected carry the lattice's fixed errors, a
// few tenths of a lane that vary smoothly over the sea area, besides the
// reading error. Agreement is judged against both together, and an
// uncorrected fix's ellipse is drawn for both (engine/calculation.h): the
// reading error and this allowance for the fixed errors, lanes (a standard
// deviation), added in quadrature. Measured on a synthetic logbook without
// known marks (grounds of 35 km, fixed errors of 0.05 to 0.35 lane, rows with
// 0.03, starts none, near and far): with 0.15, 9 % of the `ok` rows had the
// truth outside their ellipse (2 % from no start or one near, as with the
// fixed errors taken out exactly), against 18 % with 0.12 and 33 % with 0.10,
// which also flagged 4 and 8 % of the clean sets of three as slipped; 0.20
// held little more there and left more slips `ok`.
inline constexpr double kFixedErrorAllowanceLanes = 0.15;

// The same allowance for readings that known marks near them have corrected,
// lanes, added to the calibrated lane error: what the correction leaves is a
// few hundredths. Measured on a synthetic logbook (grounds of 35 km, fixed
// errors of 0.05 to 0.35 lane, 25 known marks with noise 0.02, rows with
// 0.03, five seeds): 0.08 flagged no set of three readings without a slip
// that the uncorrected readings left unflagged, where 0.05 and less did; and
// it undid half again as many slips as the uncorrected readings.
inline constexpr double kCalibratedFixedErrorAllowanceLanes = 0.08;

// The standard deviation, lanes, that three readings' agreement is judged
// against for a reading error of `laneSigma` lanes.
double AgreementSigma(double laneSigma);

// The share of sets of three that hold one slip, the prior of the weighing:
// old notebooks hold one in roughly 5 to 15 % of their sets. Each single
// slip (three patterns, three kinds, either way: kSingleSlips) is given an
// equal part of it, the set as typed the rest. Measured on the synthetic
// logbook (docs/performance.md, "Slips weighed"), 0.05 against 0.10: the
// slips undone within a point (smooth, known marks, 59.7 against 60.3 %);
// like a larger kClearlyLikeliestBy it gives fewer clean sets a slip to
// check and leaves more slipped ones `ok`.
inline constexpr double kSlipShare = 0.10;
inline constexpr int kSingleSlips = 18;

// One set of three is clearly the likeliest when it is this many times as
// likely as the next; sets within it of the likeliest fit about equally, and
// are all named. Measured on the synthetic logbook (docs/performance.md,
// "Slips weighed"): 15 gives a slip to check to at most 0.9 % of the clean
// sets of three in every kind whose noise is within the lane error stated
// (1.5 % with noise 0.06 for 0.05) but a step of the fixed errors beyond
// their allowance; 10 gave 0.3 % and left `ok` a green zone slip whose set as
// typed closes 15 km off through a fixed error of a tenth of a lane, odds of
// 10.5 to 1; 20 and 30 gave up to 2.3 and 4.7 %. Which set is the likeliest
// does not move with it, and so neither do the slips undone.
inline constexpr double kClearlyLikeliestBy = 15.0;

// The misclosure of the three readings of `readings` at `at` crossed from
// `pair`: the residual of the reading the pair leaves out, typed minus
// computed, lanes, and that over `sigma` times its spread factor. None
// where the pair has no crossing width there or a reading is missing.
struct Misclosure {
  double lanes = 0.0;
  double spreadLanes = 0.0;  // sigma times the spread factor, lanes
  double spreads = 0.0;      // |lanes| / spreadLanes
};
std::optional<Misclosure> MisclosureAt(const PreparedChain& chain, const ReadingSet& readings,
                                       GeoPosition at, PatternPair pair, double sigma);

// The natural log of how likely a set of three is given its misclosure: its
// prior (the set as typed 1 - kSlipShare, each single slip kSlipShare /
// kSingleSlips) times the normal density of its misclosure for its spread.
// Sets compare by their difference; none is a probability alone.
double SetLogLikelihood(const Misclosure& misclosure, bool slipped);

// How far the mark may lie from the approximate position: the log of a
// broad density of the distance (a Student t of one degree of freedom in
// the plane, its scale kStartScaleMetres), 0 at the approximate position.
// A user gives a start near the mark where he can; one 100 km off weighs
// sets 15 km apart by little. Not measured against other scales.
inline constexpr double kStartScaleMetres = 10000.0;
double StartLogLikelihood(double distanceMetres);

// A set as typed whose misclosure and distance from the approximate position
// cost at most this much log likelihood (half its spreads squared, less its
// StartLogLikelihood) needs no other crossing weighed: a slip whose
// corrected set closed exactly at the approximate position would still be
// clearly less likely (kClearlyLikeliestBy), with room for a spread
// kSpreadRoom times smaller at its crossing.
inline constexpr double kSpreadRoom = 2.0;
double ClearlyAsTypedMargin();

// A slip and the crossing of the two readings it leaves alone, where its
// corrected set agrees.
struct SlipCandidate {
  ReadingSlip slip;
  GeoPosition crossing;
  double lanes = 0.0;  // the corrected set's misclosure there, lanes
};

// Every single slip of the three readings of `readings` whose corrected set
// may agree at a crossing within reach of `approximate` (misses there by at
// most kAgreeingLanes times the residual's spread factor, the most that the
// fix's own pair may leave within kAgreeingLanes)
// (see WithinReach; without one, the chain's area from the fix search's
// starts): a slip once, at its crossing nearest the approximate position,
// the smallest misclosure first. Empty for a chain without a purple
// pattern.
std::vector<SlipCandidate> FindSlips(const PreparedChain& chain, const ReadingSet& readings,
                                     std::optional<GeoPosition> approximate);

// `readings` with the slip's corrected reading in its pattern's place.
ReadingSet WithSlipCorrected(const ReadingSet& readings, const ReadingSlip& slip);

}  // namespace skerrit
