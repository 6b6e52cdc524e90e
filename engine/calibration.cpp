/*
 * Answers, for a chain and a position, how many lanes to add to each pattern's reading and how
 * large the remaining lane error is. A calibration holds one fit of known marks and one optional
 * hand correction per chain, already computed when it is constructed. Queries gather the
 * neighbouring marks, weigh them, then predict by kriging or by the weighted interpolation, as the
 * chain's fit says. Marks take precedence pattern by pattern, and the hand correction fills in
 * where they give nothing.
 */
#include "engine/calibration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/calibration_kriging.h"
#include "engine/units.h"

namespace skerrit {
namespace {

// No used mark is left out of the neighbours of a position.
constexpr std::size_t kNoMarkLeftOut = std::numeric_limits<std::size_t>::max();

}  // namespace

Calibration::Calibration(std::array<ChainFit, 4> fits,
                         std::array<std::optional<HandCorrection>, 4> hand,
                         std::vector<KnownMark> used, std::vector<LeaveOneOutCorrection> leftOneOut,
                         std::vector<ChainCalibrationSummary> summaries)
    : fits_(std::move(fits)),
      hand_(std::move(hand)),
      used_(std::move(used)),
      leftOneOut_(std::move(leftOneOut)),
      summaries_(std::move(summaries)) {}

std::optional<double> CorrectionLanes(const CorrectionAt& correction, Pattern pattern) {
  switch (pattern) {
    case Pattern::Red:
      return correction.red;
    case Pattern::Green:
      return correction.green;
    case Pattern::Purple:
      return correction.purple;
  }
  return std::nullopt;
}

// Takes the same steps as At, so both give the same error where marks are near, but skips the hand
// correction and the residuals. Weigh must run first, as the error is computed from the weighed
// neighbours.
std::optional<double> Calibration::LaneErrorAt(ChainId chain, GeoPosition position) const {
  if (!IsChainInTable(chain))
    return std::nullopt;
  const ChainFit& marks = fits_[IndexOf(chain)];
  std::vector<Neighbour> neighbours =
      NeighboursOf(marks.marks, marks.index, position, kNoMarkLeftOut);
  Weigh(neighbours, marks.interpolation);
  if (marks.krige)
    return KrigingError(marks, neighbours,
                        Krige(marks.marks, neighbours, marks.kriging, PatternsOfChain(chain)));
  return PredictionError(marks, neighbours);
}

// True does not promise a correction everywhere: with marks but no neighbours at a position and no
// hand correction, At still returns one that does not apply.
bool Calibration::Corrects(ChainId chain) const {
  if (!IsChainInTable(chain))
    return false;
  return !fits_[IndexOf(chain)].marks.empty() || hand_[IndexOf(chain)].has_value();
}

CorrectionAt Calibration::At(ChainId chain, GeoPosition position) const {
  CorrectionAt at;
  if (!IsChainInTable(chain))
    return at;
  const ChainFit& marks = fits_[IndexOf(chain)];
  const std::optional<HandCorrection>& hand = hand_[IndexOf(chain)];
  std::vector<Neighbour> neighbours =
      NeighboursOf(marks.marks, marks.index, position, kNoMarkLeftOut);
  const double width = Weigh(neighbours, marks.interpolation);
  // Both arrays are indexed by IndexOf(pattern). Slot 0 belongs to no pattern, and its null
  // pointer must never be written through.
  std::optional<double>* lanes[4] = {nullptr, &at.red, &at.green, &at.purple};
  const std::optional<double> byHand[4] = {std::nullopt, hand ? hand->red : std::nullopt,
                                           hand ? hand->green : std::nullopt,
                                           hand ? hand->purple : std::nullopt};
  // By hand alone, laneSigma is left unset, since no marks exist to estimate an error from.
  if (neighbours.empty()) {
    if (!hand)
      return at;
    at.applies = true;
    at.byHand = true;
    for (Pattern pattern : PatternsOfChain(chain))
      *lanes[IndexOf(pattern)] = byHand[IndexOf(pattern)];
    return at;
  }
  at.applies = true;
  at.knownMarks = neighbours.size();
  double nearest = std::numeric_limits<double>::infinity();
  for (const Neighbour& n : neighbours)
    nearest = std::min(nearest, n.distanceMetres);
  at.nearestKm = nearest / kMetresPerKilometre;
  std::optional<KrigedResiduals> kriged;
  if (marks.krige)
    kriged = Krige(marks.marks, neighbours, marks.kriging, PatternsOfChain(chain));
  const PatternLanes prediction =
      kriged ? kriged->residual : PredictResiduals(marks.marks, neighbours, width);
  for (Pattern pattern : PatternsOfChain(chain)) {
    // The correction is the residual negated: a predicted 0.03 lanes becomes -0.03. A non-finite
    // prediction means no value.
    const double predicted = prediction[IndexOf(pattern)];
    // A pattern that no mark within reach noted keeps the hand correction.
    *lanes[IndexOf(pattern)] =
        std::isfinite(predicted) ? std::optional<double>(-predicted) : byHand[IndexOf(pattern)];
  }
  at.laneSigma =
      kriged ? KrigingError(marks, neighbours, *kriged) : PredictionError(marks, neighbours);
  return at;
}

}  // namespace skerrit
