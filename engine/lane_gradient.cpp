/*
 * Derives from section azimuths how the lane counts change with position, and from that how
 * reading errors spread into a fix. LaneGradientsAt supplies the gradients, and InverseOf turns
 * two of them into the metres moved per lane. ResidualSpreadFactor and ErrorScaleSquared both
 * build on that inverse, and SmallestEllipsePair compares the scales of the three pairs.
 */
#include "engine/lane_gradient.h"

#include <cmath>
#include <limits>

#include "engine/chain.h"
#include "engine/surface_point.h"
#include "engine/units.h"

namespace skerrit {
namespace {

// The inverse of the pair's matrix J (gradients as rows): its columns turn one
// lane of each pattern into metres east and north.
struct InverseMatrix {
  // ee and ne are the metres east and north per lane of the first pattern, e2 and n2 those of the
  // second. Gradients (0.01, 0) and (0, 0.02) have the determinant 0.0002, so ee = 100, n2 = 50
  // and the other two are 0.
  double ee, e2, ne, n2;
};

std::optional<InverseMatrix> InverseOf(const LaneGradient& g1, const LaneGradient& g2) {
  const double determinant = g1.east * g2.north - g1.north * g2.east;
  // NaN differs from 0 and so passes the first test; isfinite is what stops it.
  if (!(determinant != 0.0) || !std::isfinite(determinant))
    return std::nullopt;
  return InverseMatrix{g2.north / determinant, -g1.north / determinant, -g2.east / determinant,
                       g1.east / determinant};
}

}  // namespace

std::array<LaneGradient, 4> LaneGradientsAt(const PreparedChain& chain, GeoPosition position) {
  const detail::SurfacePoint at = detail::PrepareSurfacePoint(
      MinutesToRadians(position.latMinutes), MinutesToRadians(position.lonMinutes));
  const double a0 = detail::SectionAzimuth(at, chain.Master());
  const double sin0 = std::sin(a0), cos0 = std::cos(a0);
  std::array<LaneGradient, 4> gradients{};
  for (const Pattern pattern : kAllPatterns) {
    const double ak = detail::SectionAzimuth(at, chain.SlaveOf(pattern));
    const double wavelength = chain.WavelengthOf(pattern);
    // A distance shrinks on the way towards its station, so in master minus slave distance the
    // master's terms enter with a minus and the slave's with a plus. Between the two on the
    // baseline they oppose each other, and the gradient reaches 2 / wavelength.
    gradients[IndexOf(pattern)] = {(std::sin(ak) - sin0) / wavelength,
                                   (std::cos(ak) - cos0) / wavelength};
  }
  return gradients;
}

std::optional<double> ResidualSpreadFactor(const std::array<LaneGradient, 4>& gradients,
                                           PatternPair pair) {
  if (!IsFixPair(pair))
    return std::nullopt;
  const auto [first, second] = PatternsOf(pair);
  const std::optional<InverseMatrix> m =
      InverseOf(gradients[IndexOf(first)], gradients[IndexOf(second)]);
  if (!m)
    return std::nullopt;
  // The third reading's lanes per lane of each reading of the pair, through
  // the crossing's move: g3' J^-1.
  const LaneGradient& g3 = gradients[IndexOf(PatternLeftOut(pair))];
  const double per_first = g3.east * m->ee + g3.north * m->ne;
  const double per_second = g3.east * m->e2 + g3.north * m->n2;
  // The 1.0 is the third reading's own error. Weights of -1 and -1 from the pair would give
  // sqrt(3), about 1.73.
  const double factor = std::sqrt(1.0 + per_first * per_first + per_second * per_second);
  if (!std::isfinite(factor))
    return std::nullopt;
  return factor;
}

double ErrorScaleSquared(const std::array<LaneGradient, 4>& gradients, PatternPair pair) {
  constexpr double kNoWidth = std::numeric_limits<double>::infinity();
  if (!IsFixPair(pair))
    return kNoWidth;
  const auto [first, second] = PatternsOf(pair);
  const std::optional<InverseMatrix> m =
      InverseOf(gradients[IndexOf(first)], gradients[IndexOf(second)]);
  if (!m)
    return kNoWidth;
  const double c_ee = m->ee * m->ee + m->e2 * m->e2;
  const double c_nn = m->ne * m->ne + m->n2 * m->n2;
  const double c_en = m->ee * m->ne + m->e2 * m->n2;
  // The larger eigenvalue of the covariance matrix. With c_ee = 10000, c_nn = 2500 and c_en = 0 it
  // is 6250 + 3750 = 10000, an axis of 100 m.
  const double larger = (c_ee + c_nn) / 2.0 + std::hypot((c_ee - c_nn) / 2.0, c_en);
  // A NaN returned for the first pair would make both later comparisons in SmallestEllipsePair
  // false; infinity lets another pair win.
  return std::isfinite(larger) ? larger : kNoWidth;
}

PatternPair SmallestEllipsePair(const PreparedChain& chain, GeoPosition position) {
  if (!HasPurplePattern(chain.id))
    return RedGreen;
  const std::array<LaneGradient, 4> gradients = LaneGradientsAt(chain, position);
  PatternPair best = RedGreen;
  double smallest = ErrorScaleSquared(gradients, RedGreen);
  for (const PatternPair pair : {RedPurple, GreenPurple}) {
    const double scale = ErrorScaleSquared(gradients, pair);
    if (scale < smallest) {
      smallest = scale;
      best = pair;
    }
  }
  return best;
}

}  // namespace skerrit
