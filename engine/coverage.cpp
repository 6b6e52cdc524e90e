/*
 * Judges a position by the error ellipse of its best pair of patterns: lane gradients give each
 * pair's squared error scale, the smallest is turned into a 95 % semi-major axis, and that is held
 * against the coverage limit.
 */
#include "engine/coverage.h"

#include <cmath>

#include "engine/chain.h"
#include "engine/error_ellipse.h"
#include "engine/lane_gradient.h"

namespace skerrit {

namespace {

double BestEllipseMetres(const std::array<LaneGradient, 4>& gradients, bool purple) {
  double scale = ErrorScaleSquared(gradients, RedGreen);
  if (purple)
    scale = std::fmin(scale, std::fmin(ErrorScaleSquared(gradients, RedPurple),
                                       ErrorScaleSquared(gradients, GreenPurple)));
  // The scale is squared, so four times the scale doubles the axis.
  return kDefaultLaneSigma * std::sqrt(kChiSquare95TwoDegrees * scale);
}

}  // namespace

double BestEllipseMetres(const PreparedChain& chain, GeoPosition position) {
  return BestEllipseMetres(LaneGradientsAt(chain, position), HasPurplePattern(chain.id));
}

// The limit itself counts as inside; an infinite axis does not.
bool InCoverage(const PreparedChain& chain, GeoPosition position) {
  return BestEllipseMetres(chain, position) <= kCoverageEllipseMetres;
}

bool InCoverage(const std::array<LaneGradient, 4>& gradients, bool purple) {
  return BestEllipseMetres(gradients, purple) <= kCoverageEllipseMetres;
}

}  // namespace skerrit
