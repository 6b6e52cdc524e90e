#include "engine/error_ellipse.h"

#include <array>
#include <cmath>

#include "engine/ellipsoid.h"
#include "engine/lane_gradient.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"
#include "engine/units.h"

namespace skerrit {
namespace {

using Gradient = LaneGradient;  // lanes per metre east and north

// The points probed along the first line lie at most this far from the
// fix, metres: the curve is fitted over the ellipse's length, but no farther
// than the lines' course is smooth.
constexpr double kLongestProbeMetres = 100000.0;

// The step of the lane counts' central differences, metres: short enough
// that the lines' bending does not show in them, long enough that the
// counts' last digits do not.
constexpr double kCountStepMetres = 10.0;

// `position` moved `east` and `north` metres, on the ellipsoid's radii of
// curvature there.
GeoPosition Moved(GeoPosition position, double east, double north) {
  const double lat = MinutesToRadians(position.latMinutes);
  const double sinLat = std::sin(lat);
  const double w2 = 1.0 - detail::kEccentricitySq * sinLat * sinLat;
  const double meridian =
      detail::kSemiMajor * (1.0 - detail::kEccentricitySq) / (w2 * std::sqrt(w2));
  const double parallel = detail::kSemiMajor / std::sqrt(w2) * std::cos(lat);
  return {position.latMinutes + north / meridian * kMinutesPerRadian,
          position.lonMinutes + east / parallel * kMinutesPerRadian};
}

// The extent of the fix along its major axis (unit vector `along`, east and
// north) that the 95 % reading error reaches on the lines' curved course,
// metres; `linear` is the straight-line semi-major axis.
//
// Along the first line, the second pattern's lanes less its reading there
// are g(s) = b s + a s^2 at s metres from the fix, fitted through two points
// of the line `probe` metres either side. The straight lines' semi-major
// axis is that of a reading error E = linear |b| in g. The crossing moves to
// the root of g(s) = d nearest the fix, for d = +E and -E; where one of them
// has no root the two crossings of the lines, the fix and the other one at
// -b / a, meet within the reading error, and the truth may lie at either:
// the extent reaches over the other one, by its own straight-line extent.
double CurvedExtent(const PreparedChain& chain, Pattern first, Pattern second, GeoPosition fix,
                    Gradient g1, double along_east, double along_north, double linear) {
  const std::array<double, 4> atFix = LaneCountsAt(chain, fix);
  const double norm2 = g1.east * g1.east + g1.north * g1.north;
  const auto onFirstLine = [&](double s) {
    GeoPosition p = Moved(fix, s * along_east, s * along_north);
    for (int step = 0; step < 3; ++step) {
      const double off = (LaneCountsAt(chain, p)[IndexOf(first)] - atFix[IndexOf(first)]) / norm2;
      p = Moved(p, -off * g1.east, -off * g1.north);
    }
    return LaneCountsAt(chain, p)[IndexOf(second)] - atFix[IndexOf(second)];
  };
  const double probe = std::fmin(linear, kLongestProbeMetres);
  const double ahead = onFirstLine(probe), behind = onFirstLine(-probe);
  const double b = (ahead - behind) / (2.0 * probe);
  const double a = (ahead + behind) / (2.0 * probe * probe);
  if (!std::isfinite(a) || !std::isfinite(b) || !(std::fabs(b) > 0.0))
    return linear;
  const double error = linear * std::fabs(b);
  if (b * b - 4.0 * std::fabs(a) * error < 0.0)
    return std::fabs(b / a) + linear;
  // The root of a s^2 + b s = d nearest 0, in the form that keeps its digits.
  const auto moved = [&](double d) {
    return std::fabs(2.0 * d / (b + std::copysign(std::sqrt(b * b + 4.0 * a * d), b)));
  };
  return std::fmax(moved(error), moved(-error));
}

// The straight lines' ellipse of two gradients; none when they are parallel
// or a figure is not finite.
std::optional<ErrorEllipse> StraightEllipse(Gradient g1, Gradient g2, double laneSigma) {
  const double determinant = g1.east * g2.north - g1.north * g2.east;
  if (!(determinant != 0.0) || !std::isfinite(determinant))
    return std::nullopt;
  // J^-1, whose columns turn one lane of each pattern into metres east and north.
  const double m_ee = g2.north / determinant, m_e2 = -g1.north / determinant;
  const double m_ne = -g2.east / determinant, m_n2 = g1.east / determinant;
  const double variance = laneSigma * laneSigma;
  const double c_ee = variance * (m_ee * m_ee + m_e2 * m_e2);  // square metres
  const double c_nn = variance * (m_ne * m_ne + m_n2 * m_n2);
  const double c_en = variance * (m_ee * m_ne + m_e2 * m_n2);

  const double mean = (c_ee + c_nn) / 2.0;
  const double spread = std::hypot((c_ee - c_nn) / 2.0, c_en);
  const double larger = mean + spread;
  const double smaller = std::fmax(mean - spread, 0.0);  // never below 0 by rounding
  // The major axis lies at this angle from east, anticlockwise; as an azimuth
  // it is 90 degrees less, folded into [0, 180).
  const double from_east = 0.5 * std::atan2(2.0 * c_en, c_ee - c_nn) * kDegreesPerRadian;
  double azimuth = 90.0 - from_east;  // [0, 180]
  if (azimuth >= 180.0)
    azimuth -= 180.0;

  // The lines run across their gradients, so they cross at the gradients' angle.
  const double cross = std::fabs(determinant);
  const double dot = std::fabs(g1.east * g2.east + g1.north * g2.north);
  ErrorEllipse ellipse;
  ellipse.semiMajorMetres = std::sqrt(kChiSquare95TwoDegrees * larger);
  ellipse.semiMinorMetres = std::sqrt(kChiSquare95TwoDegrees * smaller);
  ellipse.majorAzimuthDegrees = azimuth;
  ellipse.crossingAngleDegrees = std::atan2(cross, dot) * kDegreesPerRadian;
  if (!std::isfinite(ellipse.semiMajorMetres) || !std::isfinite(ellipse.majorAzimuthDegrees))
    return std::nullopt;
  return ellipse;
}

// The gradient of the pattern's lane count itself at `position`, from
// central differences over kCountStepMetres.
Gradient CountGradient(const PreparedChain& chain, Pattern pattern, GeoPosition position) {
  const std::size_t k = IndexOf(pattern);
  const double h = kCountStepMetres;
  const double north = LaneCountsAt(chain, Moved(position, 0.0, h))[k] -
                       LaneCountsAt(chain, Moved(position, 0.0, -h))[k];
  const double east = LaneCountsAt(chain, Moved(position, h, 0.0))[k] -
                      LaneCountsAt(chain, Moved(position, -h, 0.0))[k];
  return {east / (2.0 * h), north / (2.0 * h)};
}

}  // namespace

std::optional<ErrorEllipse> FixErrorEllipse(ChainId chain, PatternPair pair, double latMinutes,
                                            double lonMinutes, double laneSigma) {
  const PreparedChain* const prepared = PreparedChainOf(chain);
  if (!prepared || !IsFixPair(pair))
    return std::nullopt;
  const GeoPosition at{latMinutes, lonMinutes};
  const std::array<LaneGradient, 4> gradients = LaneGradientsAt(*prepared, at);
  const auto [first, second] = PatternsOf(pair);
  std::optional<ErrorEllipse> ellipse =
      StraightEllipse(gradients[IndexOf(first)], gradients[IndexOf(second)], laneSigma);
  if (!ellipse || !IsWeakCrossing(*ellipse))
    return ellipse;

  // At a weak crossing the few parts in a thousand by which the azimuths'
  // gradients miss those of the lane counts turn the lines' angle by a
  // tenth of itself or more: the counts' own gradients give the angle at which
  // the fix's lines cross.
  const Gradient g1 = CountGradient(*prepared, first, at);
  const std::optional<ErrorEllipse> counted =
      StraightEllipse(g1, CountGradient(*prepared, second, at), laneSigma);
  if (!counted)
    return ellipse;
  ellipse = counted;
  // And over the ellipse's length the lines bend.
  const double along = ellipse->majorAzimuthDegrees * kRadiansPerDegree;
  ellipse->semiMajorMetres = std::fmax(
      ellipse->semiMajorMetres, CurvedExtent(*prepared, first, second, at, g1, std::sin(along),
                                             std::cos(along), ellipse->semiMajorMetres));
  if (!std::isfinite(ellipse->semiMajorMetres))
    return std::nullopt;
  return ellipse;
}

}  // namespace skerrit
