#include "engine/coverage.h"

#include <cmath>

#include "engine/error_ellipse.h"
#include "engine/lane_gradient.h"

namespace skerrit {

double BestEllipseMetres(const PreparedChain& chain, GeoPosition position) {
  const std::array<LaneGradient, 4> gradients = LaneGradientsAt(chain, position);
  const double scale = ErrorScaleSquared(gradients, SmallestEllipsePair(chain, position));
  return kDefaultLaneSigma * std::sqrt(kChiSquare95TwoDegrees * scale);
}

bool InCoverage(const PreparedChain& chain, GeoPosition position) {
  return BestEllipseMetres(chain, position) <= kCoverageEllipseMetres;
}

bool InCoverage(const std::array<LaneGradient, 4>& gradients, bool purple) {
  double scale = ErrorScaleSquared(gradients, RedGreen);
  if (purple)
    scale = std::fmin(scale, std::fmin(ErrorScaleSquared(gradients, RedPurple),
                                       ErrorScaleSquared(gradients, GreenPurple)));
  return kDefaultLaneSigma * std::sqrt(kChiSquare95TwoDegrees * scale) <= kCoverageEllipseMetres;
}

}  // namespace skerrit
