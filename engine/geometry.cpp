#include "engine/geometry.h"

#include <cmath>

#include "engine/ellipsoid.h"
#include "engine/surface_point.h"

namespace skerrit {

using detail::kAxisRatio;
using detail::kAxisRatioSq;
using detail::kEccentricitySq;
using detail::kHalfPi;
using detail::kOnePlusSecondEccSq;
using detail::kPi;
using detail::kSemiMajor;
using detail::kSemiMinor;
using detail::kTwoPi;

double ReducedLatitude(double lat) {
  const double t = std::sin(lat) / std::cos(lat);
  return std::atan(t * kAxisRatio);
}

double PrimeVerticalRadius(double lat) {
  const double s = std::sin(lat);
  return kSemiMajor / std::sqrt(1.0 - (s * s) * kEccentricitySq);
}

void EllipsoidXYZ(double lat, double lon, double& x, double& y, double& z) {
  const detail::SurfacePoint point = detail::PrepareSurfacePoint(lat, lon);
  x = point.x;
  y = point.y;
  z = point.z;
}

double SectionAzimuth(double lat1, double lon1, double lat2, double lon2) {
  return detail::SectionAzimuth(detail::PrepareSurfacePoint(lat1, lon1),
                                detail::PrepareSurfacePoint(lat2, lon2));
}

double EllipsoidDistance(double lat1, double lon1, double lat2, double lon2) {
  return detail::EllipsoidDistance(detail::PrepareSurfacePoint(lat1, lon1),
                                   detail::PrepareSurfacePoint(lat2, lon2));
}

namespace detail {

SurfacePoint PrepareSurfacePoint(double lat, double lon) {
  SurfacePoint p;
  p.lat = lat;
  p.lon = lon;
  p.sinLat = std::sin(lat);
  p.cosLat = std::cos(lat);
  const double beta = ReducedLatitude(lat);
  p.sinBeta = std::sin(beta);
  p.cosBeta = std::cos(beta);
  p.tanBeta = p.sinBeta / p.cosBeta;
  const double axis_distance = p.cosBeta * kSemiMajor;  // from the polar axis, metres
  p.x = std::cos(lon) * axis_distance;
  p.y = std::sin(lon) * axis_distance;
  p.z = p.sinBeta * kSemiMinor;
  p.primeVertical = PrimeVerticalRadius(lat);
  return p;
}

double SectionAzimuth(const SurfacePoint& from, const SurfacePoint& to) {
  const double dlon = from.lon - to.lon;
  const double q = to.tanBeta / from.tanBeta;
  const double k = q * kAxisRatioSq + (from.cosBeta * kEccentricitySq) / to.cosBeta;
  const double d = std::cos(dlon) - k;
  const double sin_dlon = std::sin(dlon);
  const double north_factor = from.sinLat * d;
  // Two points on one meridian so close that K rounds to 1 leave no direction
  // at all (0 / 0); they are taken as due north, like coincident points.
  if (sin_dlon == 0.0 && north_factor == 0.0)
    return 0.0;
  const double a = std::atan(sin_dlon / north_factor);
  if (std::isnan(a))
    return a;

  // A gives the direction of the section up to a half turn; the signs of its
  // east component (-sin dlon) and north component (-sin lat1 * D) place it.
  const double east = -sin_dlon;
  const double north = -north_factor;
  if (north > 0.0)
    return a < 0.0 ? a + kTwoPi : a + 0.0;  // + 0.0 turns -0 into 0
  if (north < 0.0)
    return a + kPi;
  if (east > 0.0)
    return kHalfPi;
  if (east < 0.0)
    return kPi + kHalfPi;
  return 0.0;
}

double EllipsoidDistance(const SurfacePoint& from, const SurfacePoint& to) {
  return EllipsoidDistanceAlong(from, to, SectionAzimuth(from, to));
}

double EllipsoidDistanceAlong(const SurfacePoint& from, const SurfacePoint& to, double azimuth) {
  const double back_azimuth = azimuth > kPi ? azimuth - kPi : azimuth + kPi;

  const double dx = from.x - to.x;
  const double dy = from.y - to.y;
  const double dz = from.z - to.z;
  const double chord_sq = ((dx * dx) + (dy * dy)) + (dz * dz);

  // Radii of the two normal sections, several times the earth's radius here.
  const double u1 = from.cosLat * std::cos(azimuth);
  const double r1 = from.primeVertical / ((u1 * u1) * kOnePlusSecondEccSq);
  const double u2 = to.cosLat * std::cos(back_azimuth);
  const double r2 = to.primeVertical / ((u2 * u2) * kOnePlusSecondEccSq);
  const double s = r1 + r2;
  return std::asin(std::sqrt(chord_sq) / s) * s;
}

}  // namespace detail
}  // namespace skerrit
