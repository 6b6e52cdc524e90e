#include "engine/geometry.h"

#include <cmath>

namespace skerrit {
namespace {

// International (1924) ellipsoid. The semi-minor axis is taken to the whole
// metre, so b/a and (b/a)^2 follow from it, while e^2 and 1 + e'^2 follow from
// the exact flattening 1/297; the two groups differ by about 1.7e-8, and each
// formula uses the constants it always has.
constexpr double kSemiMajor = 6378388.0;                   // a, metres
constexpr double kSemiMinor = 6356912.0;                   // b, metres
constexpr double kAxisRatio = 0.996633005079;              // b/a
constexpr double kAxisRatioSq = 0.9932773468129;           // (b/a)^2
constexpr double kEccentricitySq = 0.006722670022332;      // e^2
constexpr double kOnePlusSecondEccSq = 1.006768170197223;  // 1 / (1 - e^2)
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = kPi / 2.0;

}  // namespace

double ReducedLatitude(double lat) {
  const double t = std::sin(lat) / std::cos(lat);
  return std::atan(t * kAxisRatio);
}

double PrimeVerticalRadius(double lat) {
  const double s = std::sin(lat);
  return kSemiMajor / std::sqrt(1.0 - (s * s) * kEccentricitySq);
}

void EllipsoidXYZ(double lat, double lon, double& x, double& y, double& z) {
  const double beta = ReducedLatitude(lat);
  const double p = std::cos(beta) * kSemiMajor;
  x = std::cos(lon) * p;
  y = std::sin(lon) * p;
  z = std::sin(beta) * kSemiMinor;
}

double SectionAzimuth(double lat1, double lon1, double lat2, double lon2) {
  const double beta1 = ReducedLatitude(lat1);
  const double beta2 = ReducedLatitude(lat2);
  const double dlon = lon1 - lon2;
  const double q = (std::sin(beta2) / std::cos(beta2)) / (std::sin(beta1) / std::cos(beta1));
  const double k = q * kAxisRatioSq + (std::cos(beta1) * kEccentricitySq) / std::cos(beta2);
  const double d = std::cos(dlon) - k;
  const double north_factor = std::sin(lat1) * d;
  const double a = std::atan(std::sin(dlon) / north_factor);
  if (std::isnan(a))
    return a;

  // A gives the direction of the section up to a half turn; the signs of its
  // east component (-sin dlon) and north component (-sin lat1 * D) place it.
  const double east = -std::sin(dlon);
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

double EllipsoidDistance(double lat1, double lon1, double lat2, double lon2) {
  double x1, y1, z1, x2, y2, z2;
  EllipsoidXYZ(lat1, lon1, x1, y1, z1);
  EllipsoidXYZ(lat2, lon2, x2, y2, z2);
  const double azimuth = SectionAzimuth(lat1, lon1, lat2, lon2);
  const double back_azimuth = azimuth > kPi ? azimuth - kPi : azimuth + kPi;

  const double dx = x1 - x2;
  const double dy = y1 - y2;
  const double dz = z1 - z2;
  const double chord_sq = ((dx * dx) + (dy * dy)) + (dz * dz);

  // Radii of the two normal sections, several times the earth's radius here.
  const double u1 = std::cos(lat1) * std::cos(azimuth);
  const double r1 = PrimeVerticalRadius(lat1) / ((u1 * u1) * kOnePlusSecondEccSq);
  const double u2 = std::cos(lat2) * std::cos(back_azimuth);
  const double r2 = PrimeVerticalRadius(lat2) / ((u2 * u2) * kOnePlusSecondEccSq);
  const double s = r1 + r2;
  return std::asin(std::sqrt(chord_sq) / s) * s;
}

}  // namespace skerrit
