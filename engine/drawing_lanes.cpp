#include "engine/drawing_lanes.h"

#include <cmath>
#include <limits>

#include "engine/ellipsoid.h"
#include "engine/units.h"

namespace skerrit {

using detail::kAxisRatio;
using detail::kAxisRatioSq;
using detail::kEccentricitySq;
using detail::kOnePlusSecondEccSq;
using detail::kSemiMajor;
using detail::kSemiMinor;

DrawingChain PrepareDrawing(const PreparedChain& chain) {
  DrawingChain drawing;
  drawing.chain = &chain;
  drawing.stations = HasPurplePattern(chain.id) ? 4 : 3;
  for (int i = 0; i < 4; ++i) {
    const detail::SurfacePoint& station = chain.station[i];
    drawing.sinLon[i] = std::sin(station.lon);
    drawing.cosLon[i] = std::cos(station.lon);
    drawing.radiusOverCosSq[i] = station.primeVertical / (station.cosLat * station.cosLat);
    drawing.axisRatioSqOverTanBeta[i] = kAxisRatioSq / station.tanBeta;
    drawing.cosBetaEccSq[i] = station.cosBeta * kEccentricitySq;
    if (i > 0 && i < drawing.stations)
      drawing.lanesPerMetre[i] = 1.0 / chain.wavelength[i];
  }
  return drawing;
}

namespace {

// The sine and cosine of `x`, radians, by their series for |x| up to a
// little beyond a right angle (every latitude and longitude of the area),
// whose first term left out is below 2e-18 there; the library's beyond.
// Without the library's rounding-mode guard it takes half the time.
void SinCos(double x, double& sine, double& cosine) {
  constexpr double kSeriesUpTo = 1.6;
  if (!(std::fabs(x) <= kSeriesUpTo)) {
    sine = std::sin(x);
    cosine = std::cos(x);
    return;
  }
  const double x2 = x * x;
  // 1/n! for the terms, Horner's scheme from the highest.
  double s = 1.0 / 25852016738884976640000.0;  // 1/23!
  s = s * -x2 + 1.0 / 51090942171709440000.0;  // 1/21!
  s = s * -x2 + 1.0 / 121645100408832000.0;    // 1/19!
  s = s * -x2 + 1.0 / 355687428096000.0;       // 1/17!
  s = s * -x2 + 1.0 / 1307674368000.0;         // 1/15!
  s = s * -x2 + 1.0 / 6227020800.0;            // 1/13!
  s = s * -x2 + 1.0 / 39916800.0;              // 1/11!
  s = s * -x2 + 1.0 / 362880.0;                // 1/9!
  s = s * -x2 + 1.0 / 5040.0;                  // 1/7!
  s = s * -x2 + 1.0 / 120.0;                   // 1/5!
  s = s * -x2 + 1.0 / 6.0;                     // 1/3!
  s = s * -x2 + 1.0;
  double c = 1.0 / 620448401733239439360000.0;   // 1/24!
  c = c * -x2 + 1.0 / 1124000727777607680000.0;  // 1/22!
  c = c * -x2 + 1.0 / 2432902008176640000.0;     // 1/20!
  c = c * -x2 + 1.0 / 6402373705728000.0;        // 1/18!
  c = c * -x2 + 1.0 / 20922789888000.0;          // 1/16!
  c = c * -x2 + 1.0 / 87178291200.0;             // 1/14!
  c = c * -x2 + 1.0 / 479001600.0;               // 1/12!
  c = c * -x2 + 1.0 / 3628800.0;                 // 1/10!
  c = c * -x2 + 1.0 / 40320.0;                   // 1/8!
  c = c * -x2 + 1.0 / 720.0;                     // 1/6!
  c = c * -x2 + 1.0 / 24.0;                      // 1/4!
  c = c * -x2 + 0.5;                             // 1/2!
  sine = s * x;
  cosine = c * -x2 + 1.0;
}

// arcsin(h) / h, for 0 <= h: the series to h^8 up to a tenth, whose first
// term left out is below 1e-12 of the whole there, and the library beyond.
double ArcOverChord(double h) {
  constexpr double kSeriesUpTo = 0.1;
  if (h > kSeriesUpTo)
    return std::asin(h) / h;
  const double h2 = h * h;
  return 1.0 + h2 * (1.0 / 6.0 + h2 * (3.0 / 40.0 + h2 * (5.0 / 112.0 + h2 * (35.0 / 1152.0))));
}

}  // namespace

// The distance from a station to the position is the engine's: an arc of
// radius S/2 over the chord, S the sum of the two normal sections' radii,
// N / (cos^2 lat cos^2 azimuth (1 + e'^2)) at either end. The azimuth's
// tangent is sin dlon / (sin lat1 (cos dlon - K)); only its cosine squared
// enters, the same at both ends, so S needs no angle at all.
DrawingLanes DrawingLanesAt(const DrawingChain& drawing, GeoPosition position) {
  const PreparedChain& chain = *drawing.chain;
  DrawingLanes lanes;
  const double lat = MinutesToRadians(position.latMinutes);
  const double lon = MinutesToRadians(position.lonMinutes);
  SinCos(lat, lanes.sinLat, lanes.cosLat);
  double sinLon = 0.0;
  double cosLon = 0.0;
  SinCos(lon, sinLon, cosLon);
  const double tanBeta = lanes.sinLat / lanes.cosLat * kAxisRatio;
  const double secBeta = std::sqrt(1.0 + tanBeta * tanBeta);
  const double cosBeta = 1.0 / secBeta;
  const double sinBeta = tanBeta * cosBeta;
  const double x = cosLon * cosBeta * kSemiMajor;
  const double y = sinLon * cosBeta * kSemiMajor;
  const double z = sinBeta * kSemiMinor;
  const double cosLatSq = lanes.cosLat * lanes.cosLat;
  lanes.primeVertical = kSemiMajor / std::sqrt(1.0 - lanes.sinLat * lanes.sinLat * kEccentricitySq);
  const double radiusOverCosSq = lanes.primeVertical / cosLatSq;

  double distance[4] = {};
  for (int i = 0; i < drawing.stations; ++i) {
    const detail::SurfacePoint& station = chain.station[i];
    // The station's longitude minus the position's.
    const double sinDlon = drawing.sinLon[i] * cosLon - drawing.cosLon[i] * sinLon;
    const double cosDlon = drawing.cosLon[i] * cosLon + drawing.sinLon[i] * sinLon;
    lanes.sinDlon[i] = sinDlon;
    lanes.cosDlon[i] = cosDlon;
    const double k =
        tanBeta * drawing.axisRatioSqOverTanBeta[i] + drawing.cosBetaEccSq[i] * secBeta;
    const double north = station.sinLat * (cosDlon - k);
    const double northSq = north * north;
    const double dx = station.x - x;
    const double dy = station.y - y;
    const double dz = station.z - z;
    const double chord = std::sqrt(dx * dx + dy * dy + dz * dz);
    // chord / S, with S = (N1 / cos^2 lat1 + N2 / cos^2 lat2) / (cos^2 azimuth (1 + e'^2))
    // and cos^2 azimuth = north^2 / (north^2 + sin^2 dlon); due east or west
    // S is unbounded and the arc the chord.
    const double across = northSq + sinDlon * sinDlon;
    const double half = across > 0.0 ? chord * northSq * kOnePlusSecondEccSq /
                                           ((drawing.radiusOverCosSq[i] + radiusOverCosSq) * across)
                                     : 0.0;
    distance[i] = chord * ArcOverChord(half);
  }
  lanes.counts.fill(std::numeric_limits<double>::quiet_NaN());
  for (int k = 1; k < drawing.stations; ++k)
    lanes.counts[static_cast<std::size_t>(k)] =
        ((distance[0] - distance[k]) + chain.baseline[k]) * drawing.lanesPerMetre[k];
  return lanes;
}

std::array<LaneGradient, 4> DrawingGradients(const DrawingChain& drawing,
                                             const DrawingLanes& lanes) {
  const PreparedChain& chain = *drawing.chain;
  double east[4], north[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const detail::SurfacePoint& station = chain.station[i];
    const double e = lanes.sinDlon[i] * station.cosLat;
    const double n =
        lanes.cosLat * station.sinLat - lanes.sinLat * station.cosLat * lanes.cosDlon[i];
    const double length = std::sqrt(e * e + n * n);
    east[i] = e / length;
    north[i] = n / length;
  }
  std::array<LaneGradient, 4> gradients{};
  for (std::size_t k = 1; k <= 3; ++k) {
    const double wavelength = chain.wavelength[k];
    if (wavelength > 0.0)
      gradients[k] = {(east[k] - east[0]) / wavelength, (north[k] - north[0]) / wavelength};
  }
  return gradients;
}

}  // namespace skerrit
