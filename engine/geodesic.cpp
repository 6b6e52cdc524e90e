/*
 * Maps both positions to an auxiliary sphere and iterates on their longitude difference there
 * until it settles. The arc from the last pass goes through series that turn it into metres on the
 * ellipsoid, and the same pass gives the starting azimuth. Input that is not finite, or an
 * iteration that runs out of steps, ends in NaN for both results.
 */
#include "engine/geodesic.h"

#include <cmath>
#include <limits>

#include "engine/ellipsoid.h"
#include "engine/units.h"

namespace skerrit {
namespace {

// The iteration on the longitude on the auxiliary sphere stops at this change,
// radians (about 0.06 mm on the ground), or after so many steps.
constexpr double kLambdaTolerance = 1e-12;
constexpr int kMostSteps = 200;

constexpr double kDegreesInCircle = 360.0;

Geodesic NotSettled() {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  return {kNaN, kNaN};
}

}  // namespace

Geodesic GeodesicBetween(GeoPosition from, GeoPosition to) {
  using detail::kFlattening;
  using detail::kSemiMajor;
  // The exact flattening's minor axis: the formulas hold for a true ellipse.
  const double b = kSemiMajor * (1.0 - kFlattening);
  const double phi1 = from.latMinutes * kDegreesPerMinute * kRadiansPerDegree;
  const double phi2 = to.latMinutes * kDegreesPerMinute * kRadiansPerDegree;
  // Needs no wrapping to half a circle, because the passes below read the longitude only through
  // its sine and cosine.
  const double L = (to.lonMinutes - from.lonMinutes) * kDegreesPerMinute * kRadiansPerDegree;
  if (!std::isfinite(phi1) || !std::isfinite(phi2) || !std::isfinite(L))
    return NotSettled();

  const double U1 = std::atan((1.0 - kFlattening) * std::tan(phi1));
  const double U2 = std::atan((1.0 - kFlattening) * std::tan(phi2));
  const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
  const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);

  double lambda = L;
  double sinSigma = 0.0, cosSigma = 1.0, sigma = 0.0;
  double cosSqAlpha = 1.0, cos2SigmaM = 0.0;
  double sinLambda = 0.0, cosLambda = 1.0;
  bool settled = false;
  for (int step = 0; step < kMostSteps; ++step) {
    sinLambda = std::sin(lambda);
    cosLambda = std::cos(lambda);
    const double east = cosU2 * sinLambda;
    const double north = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
    sinSigma = std::hypot(east, north);
    // Must come before the division by sinSigma below, which would be 0/0 for coincident points.
    if (sinSigma == 0.0)
      return {0.0, 0.0};  // the same point
    cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
    sigma = std::atan2(sinSigma, cosSigma);
    const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
    cosSqAlpha = 1.0 - sinAlpha * sinAlpha;
    // On the equator cos^2 alpha is 0 and the term falls away.
    cos2SigmaM = cosSqAlpha != 0.0 ? cosSigma - 2.0 * sinU1 * sinU2 / cosSqAlpha : 0.0;
    const double C =
        kFlattening / 16.0 * cosSqAlpha * (4.0 + kFlattening * (4.0 - 3.0 * cosSqAlpha));
    // Each pass adds the ellipsoid's correction to L afresh, not to the previous lambda. For a
    // short way east along the equator C is 0 and sigma equals lambda, so it settles at L / (1 -
    // f).
    const double previous = lambda;
    lambda =
        L + (1.0 - C) * kFlattening * sinAlpha *
                (sigma + C * sinSigma *
                             (cos2SigmaM + C * cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)));
    if (std::fabs(lambda - previous) < kLambdaTolerance) {
      settled = true;
      break;
    }
  }
  if (!settled)
    return NotSettled();

  const double uSq = cosSqAlpha * (kSemiMajor * kSemiMajor - b * b) / (b * b);
  const double A = 1.0 + uSq / 16384.0 * (4096.0 + uSq * (-768.0 + uSq * (320.0 - 175.0 * uSq)));
  const double B = uSq / 1024.0 * (256.0 + uSq * (-128.0 + uSq * (74.0 - 47.0 * uSq)));
  const double deltaSigma =
      B * sinSigma *
      (cos2SigmaM + B / 4.0 *
                        (cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM) -
                         B / 6.0 * cos2SigmaM * (-3.0 + 4.0 * sinSigma * sinSigma) *
                             (-3.0 + 4.0 * cos2SigmaM * cos2SigmaM)));
  // On the equator uSq is 0, so A is 1 and deltaSigma 0; the length is then b * L / (1 - f), the
  // semi-major axis times L.
  const double metres = b * A * (sigma - deltaSigma);
  double azimuth =
      std::atan2(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda) * kDegreesPerRadian;
  if (azimuth < 0.0)
    azimuth += kDegreesInCircle;
  // A tiny negative angle such as -1e-15 plus 360 rounds to exactly 360; this brings it back to 0
  // and keeps 360 out of the range.
  if (azimuth >= kDegreesInCircle)
    azimuth -= kDegreesInCircle;
  return {metres, azimuth};
}

}  // namespace skerrit
