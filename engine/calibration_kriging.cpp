#include "engine/calibration_kriging.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace skerrit {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSqrt3 = 1.7320508075688772;

// The length scales, metres, and noise shares tried, with each kernel.
constexpr std::array<double, 5> kLengthsMetres = {3000.0, 6000.0, 12000.0, 24000.0, 48000.0};
constexpr std::array<double, 4> kNoiseShares = {0.03, 0.1, 0.3, 1.0};
constexpr std::array<KrigingKernel, 2> kKernels = {KrigingKernel::Exponential,
                                                   KrigingKernel::Matern32};

double Covariance(const KrigingFit& fit, double metres) {
  const double u = metres / fit.lengthMetres;
  if (fit.kernel == KrigingKernel::Exponential)
    return std::exp(-u);
  const double s = kSqrt3 * u;
  return (1.0 + s) * std::exp(-s);
}

// The marks that krige one pattern, and the system over them: the
// covariances between them with their noise on the diagonal, factored
// (Cholesky, lower), and C^-1 c0 and C^-1 1.
struct System {
  std::array<std::size_t, kKrigingMarks> marks{};  // into the neighbours
  std::size_t count = 0;
  std::array<double, kKrigingMarks * kKrigingMarks> lower{};
  std::array<double, kKrigingMarks> toPosition{}, byPosition{}, byOne{};
  bool solved = false;
};

// Solves L L^T x = b in place.
void SolveFactored(const System& s, std::array<double, kKrigingMarks>& b) {
  const std::size_t m = s.count;
  for (std::size_t i = 0; i < m; ++i) {
    double v = b[i];
    for (std::size_t k = 0; k < i; ++k)
      v -= s.lower[i * kKrigingMarks + k] * b[k];
    b[i] = v / s.lower[i * kKrigingMarks + i];
  }
  for (std::size_t i = m; i-- > 0;) {
    double v = b[i];
    for (std::size_t k = i + 1; k < m; ++k)
      v -= s.lower[k * kKrigingMarks + i] * b[k];
    b[i] = v / s.lower[i * kKrigingMarks + i];
  }
}

// Builds and factors the system of the marks in `s.marks`; false where the
// covariances are not positive definite (never, with noise on the
// diagonal, but for rounding).
bool Factor(const std::vector<Neighbour>& neighbours, const KrigingFit& fit, System& s) {
  const std::size_t m = s.count;
  for (std::size_t i = 0; i < m; ++i) {
    const Neighbour& a = neighbours[s.marks[i]];
    s.toPosition[i] = Covariance(fit, a.distanceMetres);
    for (std::size_t j = 0; j <= i; ++j) {
      const Neighbour& b = neighbours[s.marks[j]];
      const double east = a.east - b.east, north = a.north - b.north;
      double c =
          i == j ? 1.0 + fit.noiseShare : Covariance(fit, std::sqrt(east * east + north * north));
      for (std::size_t k = 0; k < j; ++k)
        c -= s.lower[i * kKrigingMarks + k] * s.lower[j * kKrigingMarks + k];
      if (i == j) {
        if (!(c > 0.0))
          return false;
        s.lower[i * kKrigingMarks + i] = std::sqrt(c);
      } else {
        s.lower[i * kKrigingMarks + j] = c / s.lower[j * kKrigingMarks + j];
      }
    }
  }
  s.byPosition = s.toPosition;
  SolveFactored(s, s.byPosition);
  s.byOne.fill(0.0);
  std::fill(s.byOne.begin(), s.byOne.begin() + static_cast<std::ptrdiff_t>(m), 1.0);
  SolveFactored(s, s.byOne);
  return true;
}

// The nearest kKrigingMarks of `neighbours` that noted `p`, by index into
// them, in the order of the neighbours.
void MarksOfPattern(const std::vector<MarkResidual>& marks,
                    const std::vector<Neighbour>& neighbours, const std::size_t* byDistance,
                    std::size_t p, System& s) {
  s.count = 0;
  for (std::size_t n = 0; n < neighbours.size(); ++n) {
    const std::size_t k = byDistance[n];
    if (s.count == kKrigingMarks)
      break;
    if (std::isfinite(marks[neighbours[k].index].lanes[p]))
      s.marks[s.count++] = k;
  }
  std::sort(s.marks.begin(), s.marks.begin() + static_cast<std::ptrdiff_t>(s.count));
}

}  // namespace

KrigedResiduals Krige(const std::vector<MarkResidual>& marks,
                      const std::vector<Neighbour>& neighbours, const KrigingFit& fit,
                      const std::vector<Pattern>& patterns) {
  KrigedResiduals kriged;
  kriged.residual.fill(kNaN);
  kriged.sigma.fill(kNaN);
  if (!fit.fitted || neighbours.empty())
    return kriged;
  // The neighbours by distance, on the stack for as many as a position has.
  std::array<std::size_t, kMostNeighbourMarks> onStack;
  std::vector<std::size_t> onHeap;
  if (neighbours.size() > onStack.size())
    onHeap.resize(neighbours.size());
  std::size_t* const byDistance = onHeap.empty() ? onStack.data() : onHeap.data();
  for (std::size_t k = 0; k < neighbours.size(); ++k)
    byDistance[k] = k;
  std::sort(byDistance, byDistance + neighbours.size(),
            [&neighbours](std::size_t a, std::size_t b) {
              return neighbours[a].distanceMetres < neighbours[b].distanceMetres;
            });
  // The patterns' marks are most often the same: one system for all.
  System system, next;
  for (Pattern pattern : patterns) {
    const std::size_t p = IndexOf(pattern);
    MarksOfPattern(marks, neighbours, byDistance, p, next);
    if (next.count == 0)
      continue;
    if (!system.solved || next.count != system.count ||
        !std::equal(next.marks.begin(),
                    next.marks.begin() + static_cast<std::ptrdiff_t>(next.count),
                    system.marks.begin())) {
      system.marks = next.marks;
      system.count = next.count;
      system.solved = Factor(neighbours, fit, system);
    }
    if (!system.solved)
      continue;
    // Ordinary kriging: weights lambda = C^-1 (c0 - mu 1) that sum to one.
    const std::size_t m = system.count;
    double sumPosition = 0.0, sumOne = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
      sumPosition += system.byPosition[i];
      sumOne += system.byOne[i];
    }
    const double mu = (sumPosition - 1.0) / sumOne;
    double residual = 0.0, explained = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
      const double lambda = system.byPosition[i] - mu * system.byOne[i];
      residual += lambda * marks[neighbours[system.marks[i]].index].lanes[p];
      explained += lambda * system.toPosition[i];
    }
    kriged.residual[p] = residual;
    kriged.sigma[p] = std::sqrt(fit.fieldSquare[p] * std::max(0.0, 1.0 - explained - mu));
    if (kriged.weights.empty()) {
      kriged.weights.assign(neighbours.size(), 0.0);
      for (std::size_t i = 0; i < m; ++i)
        kriged.weights[system.marks[i]] = system.byPosition[i] - mu * system.byOne[i];
    }
  }
  return kriged;
}

std::optional<double> KrigingError(const ChainFit& chain, const std::vector<Neighbour>& weighed,
                                   const KrigedResiduals& kriged) {
  std::optional<double> largest = PredictionError(chain, weighed);
  for (double sigma : kriged.sigma)
    if (std::isfinite(sigma))
      largest = std::max(largest.value_or(0.0), sigma);
  return largest;
}

void ChooseKriging(ChainFit& chain, const std::vector<Pattern>& patterns) {
  chain.kriging = {};
  const std::vector<MarkResidual>& marks = chain.marks;
  if (marks.size() < kMarksForCalibratedError)
    return;
  // The marks judged, and their neighbours, sought once for every choice.
  const std::size_t step = (marks.size() + kMostKrigingChoiceMarks - 1) / kMostKrigingChoiceMarks;
  std::vector<std::size_t> judged;
  std::vector<std::vector<Neighbour>> around;
  for (std::size_t i = 0; i < marks.size(); i += step) {
    judged.push_back(i);
    around.push_back(NeighboursOf(marks, chain.index, marks[i].position, i));
  }
  KrigingFit tried;
  tried.fitted = true;
  tried.fieldSquare.fill(1.0);
  double bestSquares = std::numeric_limits<double>::infinity();
  KrigingFit best;
  for (KrigingKernel kernel : kKernels)
    for (double length : kLengthsMetres)
      for (double noise : kNoiseShares) {
        tried.kernel = kernel;
        tried.lengthMetres = length;
        tried.noiseShare = noise;
        double squares = 0.0;
        for (std::size_t k = 0; k < judged.size(); ++k) {
          const KrigedResiduals kriged = Krige(marks, around[k], tried, patterns);
          for (Pattern pattern : patterns) {
            const double e =
                marks[judged[k]].lanes[IndexOf(pattern)] - kriged.residual[IndexOf(pattern)];
            if (std::isfinite(e))
              squares += e * e;
          }
        }
        if (squares < bestSquares) {
          bestSquares = squares;
          best = tried;
        }
      }
  if (!std::isfinite(bestSquares))
    return;
  // Each pattern's field variance: the leave-one-out errors over what the
  // unit field and the mark's own noise let them be.
  std::array<double, 4> ratios{}, counts{};
  for (std::size_t k = 0; k < judged.size(); ++k) {
    const KrigedResiduals kriged = Krige(marks, around[k], best, patterns);
    for (Pattern pattern : patterns) {
      const std::size_t p = IndexOf(pattern);
      const double e = marks[judged[k]].lanes[p] - kriged.residual[p];
      if (!std::isfinite(e))
        continue;
      ratios[p] += e * e / (kriged.sigma[p] * kriged.sigma[p] + best.noiseShare);
      counts[p] += 1.0;
    }
  }
  for (Pattern pattern : patterns) {
    const std::size_t p = IndexOf(pattern);
    best.fieldSquare[p] = counts[p] > 0.0 ? ratios[p] / counts[p] : 0.0;
  }
  chain.kriging = best;
}

}  // namespace skerrit
