// The other interpolation of known marks' residuals: local kriging, a
// Gaussian process over the nearest marks. A pattern's residual is taken to
// be an unknown mean, plus a field whose covariance falls with distance as
// a Matérn kernel of the chain's length scale, plus each mark's own noise;
// at a position, the field's best linear prediction from the nearest marks
// (ordinary kriging) and its predictive error. Where a field steps across a
// coast, the kernel that falls fastest near the marks follows the step
// more closely than a plane does.
//
// Residuals and errors are lanes; distances metres in the plane of
// engine/calibration_fit.h. The length scale, kernel and noise share are
// chosen per chain by leave-one-out on its marks (ChooseKriging); whether
// kriging or the plane corrects a chain, by which of the two leave-one-out
// errors is less (engine/calibration_build.h). Pure: plain values in and out.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/calibration_fit.h"
#include "engine/pattern.h"

namespace skerrit {

// The nearest marks (of a position's neighbours, NeighboursOf) that krige
// it, at most.
inline constexpr std::size_t kKrigingMarks = 16;

// The marks on which the kriging's parameters are chosen by leave-one-out,
// at most: every k-th mark in the order of the marks beyond.
inline constexpr std::size_t kMostKrigingChoiceMarks = 600;

// The prediction of kriging at a position: by pattern (IndexOf) the
// residual, lanes, NaN where no neighbour noted it, and the standard
// deviation of its error under the fitted field, lanes (without a reading's
// own error), NaN likewise; and the weights of the neighbours in the first
// pattern's prediction, by neighbour, summing to one (none where no pattern
// was predicted).
struct KrigedResiduals {
  PatternLanes residual{};
  PatternLanes sigma{};
  std::vector<double> weights;
};

// The lane error of kriging's prediction at a position, lanes: the larger
// of its own predictive error (the largest over the patterns) and the
// error the chain's variograms give the plane's weights there
// (PredictionError). The field fitted by leave-one-out tells how the
// residuals part at the marks' spacing only: 30 km from a patch of marks
// 10 km across its own error was 0.006 lane where the residuals parted by
// more than 0.02, and the variance of the kriging weights under the
// variograms held fewer corrections within it than the plane's error
// across a stepped field (bench/logbook, docs/performance.md). None where
// neither states one. `weighed`: the neighbours of the position, weighed for
// the chain's plane (Weigh with `chain.interpolation`), as they were kriged.
std::optional<double> KrigingError(const ChainFit& chain, const std::vector<Neighbour>& weighed,
                                   const KrigedResiduals& kriged);

// Kriging from `neighbours` (NeighboursOf the position, any order) of
// `marks`, with `fit`; only `patterns` are filled.
KrigedResiduals Krige(const std::vector<MarkResidual>& marks,
                      const std::vector<Neighbour>& neighbours, const KrigingFit& fit,
                      const std::vector<Pattern>& patterns);

// Sets `chain.kriging`: of the kernels, length scales and noise shares
// tried, those whose leave-one-out error over the chain's marks (at most
// kMostKrigingChoiceMarks of them, `chain.index` over them) is least, and
// each pattern's field variance from those errors, so that they are as
// large as the predictive errors say. Not fitted with fewer than
// kMarksForCalibratedError marks.
void ChooseKriging(ChainFit& chain, const std::vector<Pattern>& patterns);

}  // namespace skerrit
