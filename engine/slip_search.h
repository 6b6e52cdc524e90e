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
// is crossed. Positions are minutes of arc. Pure.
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

// One reading of three changed so that the three agree tightly at a crossing
// within reach.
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

// Three readings that miss by at most this many spreads (of AgreementSigma)
// agree tightly; a set that misses by more is tried with each slip.
inline constexpr double kTightSpreads = 2.0;

// A slip counts when its corrected set agrees tightly at its crossing, and
// misses there by at most 1 / kSlipBetterBy of what the set as typed misses
// by: a slip whose lanes barely move the third line is one that the fixed
// errors could imitate.
inline constexpr double kSlipBetterBy = 3.0;

// Of several slips, the best alone counts when the next misses by this many
// times more.
inline constexpr double kSlipClearlyBestBy = 3.0;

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

// A slip and the crossing where its corrected set agrees.
struct SlipCandidate {
  ReadingSlip slip;
  GeoPosition crossing;
  double spreads = 0.0;  // the corrected set's misclosure there
};

// Every single slip of the three readings of `readings` whose corrected set
// agrees at a crossing within reach of `approximate` (see WithinReach),
// judged against the typed set's misclosure `typedSpreads` (+infinity for a
// set that agrees nowhere), spreads of `agreementSigma` lanes: best first, a
// slip once, at its crossing nearest the approximate position; the best
// alone where it is clearly best. Empty for a chain without a purple
// pattern.
std::vector<SlipCandidate> FindSlips(const PreparedChain& chain, const ReadingSet& readings,
                                     std::optional<GeoPosition> approximate, double agreementSigma,
                                     double typedSpreads);

// `readings` with the slip's corrected reading in its pattern's place.
ReadingSet WithSlipCorrected(const ReadingSet& readings, const ReadingSlip& slip);

}  // namespace skerrit
