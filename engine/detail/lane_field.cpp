/*
 * Newton steps carry a point onto a given lane count, and a second test compares the gradients at
 * a point to tell where a line meets the other patterns too flatly or lies outside coverage.
 */
#include "engine/detail/lane_field.h"

#include <algorithm>
#include <cmath>

#include "engine/chain.h"
#include "engine/coverage.h"

namespace skerrit::detail {

std::optional<Probe> OntoLevel(const LaneField& field, GeoPosition start, std::size_t k,
                               double level, double aimMetres) {
  constexpr int kMostSteps = 10;
  Probe probe = field.At(start);
  for (int step = 0; step < kMostSteps; ++step) {
    const double miss = probe.lanes[k] - level;
    const Vec g = probe.gradient[k];
    if (WithinAim(miss, Length(g), aimMetres))
      return probe;
    const double squared = Dot(g, g);
    if (!(squared > 0.0) || !std::isfinite(miss))
      return std::nullopt;
    // The step runs along the gradient, the shortest way to the level: 0.5 lanes too many at 0.002
    // lanes per metre moves the point 250 m down the gradient.
    probe = field.At(MovedFrom(probe, {-miss * g.east / squared, -miss * g.north / squared}));
  }
  // The probe of the tenth step is still untested here; it passes on the full lane tolerance,
  // without the aim in metres.
  if (std::fabs(probe.lanes[k] - level) <= kVertexLaneTolerance)
    return probe;
  return std::nullopt;
}

bool CrossesWeakly(const PreparedChain& chain, const Probe& probe, std::size_t k,
                   WeakCrossing weak) {
  const Vec g = probe.gradient[k];
  bool weakly = weak.degrees > 0.0;
  for (std::size_t j = 1; j <= 3; ++j) {
    if (j == k || !(chain.wavelength[j] > 0.0))
      continue;
    const Vec h = probe.gradient[j];
    const double cosine = std::fabs(Dot(g, h)) / (Length(g) * Length(h));
    // A zero gradient makes the cosine NaN, which std::min in this argument order turns into 1.0,
    // so that pair counts as parallel.
    if (std::min(1.0, cosine) <= weak.weakCosine)
      weakly = false;
  }
  if (weakly || !(weak.degrees > 0.0))
    return weakly;
  // A line that crosses well is still weak outside the chain's coverage,
  // where no pair fixes a place to better than some kilometres.
  std::array<LaneGradient, 4> gradients{};
  for (std::size_t j = 1; j <= 3; ++j)
    gradients[j] = {probe.gradient[j].east, probe.gradient[j].north};
  return !InCoverage(gradients, chain.wavelength[3] > 0.0 && HasPurplePattern(chain.id));
}
}  // namespace skerrit::detail
