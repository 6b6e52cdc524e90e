/*
 * Turns pairs of positions on the ellipsoid into azimuths and distances. PrepareSurfacePoint does
 * the trigonometry of a point once, and the functions in detail work from such prepared points. An
 * azimuth goes through PartsOfAzimuth, an arc tangent and PlacedAzimuth, which restores the
 * quadrant; a distance needs that azimuth first, because PartsOfArc takes the section radii from
 * its cosine. The batch functions run the same helpers in separate passes over fixed local arrays.
 * No state is kept between calls.
 */
#include "engine/geometry.h"

#include <cmath>

#include "engine/ellipsoid.h"
#include "engine/surface_point.h"
#include "engine/units.h"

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

// Uses tan beta = (b / a) tan lat, so beta lies slightly nearer the equator than the geodetic
// latitude; at 0 both are 0.
double ReducedLatitude(double lat) {
  const double t = std::sin(lat) / std::cos(lat);
  return std::atan(t * kAxisRatio);
}

double PrimeVerticalRadius(double lat) {
  const double s = std::sin(lat);
  // Equals the semi-major axis at the equator, where the sine is 0, and grows towards the poles as
  // the root shrinks.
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
  // 0 on the equator, and PartsOfAzimuth divides by it when this is the point at which the azimuth
  // is taken.
  p.tanBeta = p.sinBeta / p.cosBeta;
  const double axis_distance = p.cosBeta * kSemiMajor;  // from the polar axis, metres
  p.x = std::cos(lon) * axis_distance;
  p.y = std::sin(lon) * axis_distance;
  p.z = p.sinBeta * kSemiMinor;
  p.primeVertical = PrimeVerticalRadius(lat);
  return p;
}

namespace {

// SectionAzimuth in its stages, for the single call and the staged batch
// alike: the same expressions in the same order either way.
struct AzimuthParts {
  double sinDlon;
  double northFactor;
};

// Gives the two terms of tan A = sin dlon / (sin lat1 * D), with dlon taken as `from` minus `to`.
// On one meridian cos dlon is 1; seen from a northern latitude, a point farther north makes K
// exceed 1, so D is negative and the north component -sin lat1 * D positive.
AzimuthParts PartsOfAzimuth(const SurfacePoint& from, const SurfacePoint& to, double cos_dlon,
                            double sin_dlon) {
  const double q = to.tanBeta / from.tanBeta;
  const double k = q * kAxisRatioSq + (from.cosBeta * kEccentricitySq) / to.cosBeta;
  const double d = cos_dlon - k;
  return {sin_dlon, from.sinLat * d};
}

// Two points on one meridian so close that K rounds to 1 leave no direction
// at all (0 / 0); they are taken as due north, like coincident points.
bool HasNoDirection(const AzimuthParts& parts) {
  return parts.sinDlon == 0.0 && parts.northFactor == 0.0;
}

double PlacedAzimuth(const AzimuthParts& parts, double a) {
  // NaN makes the comparisons below false, so without this test a failed azimuth could come out as
  // 0, due north.
  if (std::isnan(a))
    return a;
  // A gives the direction of the section up to a half turn; the signs of its
  // east component (-sin dlon) and north component (-sin lat1 * D) place it.
  const double east = -parts.sinDlon;
  const double north = -parts.northFactor;
  // A lies between -pi/2 and pi/2, so a section slightly west of north, say A = -0.1, becomes 2 pi
  // - 0.1 = 6.18.
  if (north > 0.0)
    return a < 0.0 ? a + kTwoPi : a + 0.0;  // + 0.0 turns -0 into 0
  if (north < 0.0)
    return a + kPi;
  // With no north component A comes from a division by zero, so the sign of the east component
  // alone picks pi/2 or 3 pi/2.
  if (east > 0.0)
    return kHalfPi;
  if (east < 0.0)
    return kPi + kHalfPi;
  return 0.0;
}

// The radius sum S of EllipsoidDistance and the sine of half the arc, chord
// / S, whose arc sine times S is the distance.
struct ArcParts {
  double chord;
  double radiusSum;
};

ArcParts PartsOfArc(const SurfacePoint& from, const SurfacePoint& to, double cos_azimuth,
                    double cos_back_azimuth) {
  const double dx = from.x - to.x;
  const double dy = from.y - to.y;
  const double dz = from.z - to.z;
  const double chord_sq = ((dx * dx) + (dy * dy)) + (dz * dz);
  // Radii of the two normal sections, several times the earth's radius here.
  const double u1 = from.cosLat * cos_azimuth;
  const double r1 = from.primeVertical / ((u1 * u1) * kOnePlusSecondEccSq);
  const double u2 = to.cosLat * cos_back_azimuth;
  const double r2 = to.primeVertical / ((u2 * u2) * kOnePlusSecondEccSq);
  return {std::sqrt(chord_sq), r1 + r2};
}

// Turns pi/2 into 3 pi/2 and back. Exactly pi becomes 2 pi rather than 0, which has the same
// cosine, and the cosine is all that is taken of the result here.
double BackAzimuth(double azimuth) {
  return azimuth > kPi ? azimuth - kPi : azimuth + kPi;
}

}  // namespace

double SectionAzimuth(const SurfacePoint& from, const SurfacePoint& to) {
  const double dlon = from.lon - to.lon;
  const AzimuthParts parts = PartsOfAzimuth(from, to, std::cos(dlon), std::sin(dlon));
  // Must come before the division: 0 / 0 would give NaN, which PlacedAzimuth passes on.
  if (HasNoDirection(parts))
    return 0.0;
  return PlacedAzimuth(parts, std::atan(parts.sinDlon / parts.northFactor));
}

double EllipsoidDistance(const SurfacePoint& from, const SurfacePoint& to) {
  return EllipsoidDistanceAlong(from, to, SectionAzimuth(from, to));
}

// `azimuth` must be the one at `from` towards `to`. A caller that already has it avoids the second
// calculation that EllipsoidDistance would make.
double EllipsoidDistanceAlong(const SurfacePoint& from, const SurfacePoint& to, double azimuth) {
  const ArcParts arc = PartsOfArc(from, to, std::cos(azimuth), std::cos(BackAzimuth(azimuth)));
  // Half the chord over the radius S / 2 is chord / S, the sine of half the angle, so the arc is 2
  // * asin(chord / S) * S / 2. A chord longer than S gives NaN.
  return std::asin(arc.chord / arc.radiusSum) * arc.radiusSum;
}

// `n` may be at most kMostInOneGo, the size of the local arrays, and is not checked; 0 writes
// nothing. Results go to the output only in the last pass.
void SectionAzimuths(const SurfacePoint* const from[], const SurfacePoint* const to[], int n,
                     double azimuth[]) {
  double sin_dlon[kMostInOneGo];
  double cos_dlon[kMostInOneGo];
  for (int k = 0; k < n; ++k) {
    const double dlon = from[k]->lon - to[k]->lon;
    sin_dlon[k] = std::sin(dlon);
    cos_dlon[k] = std::cos(dlon);
  }
  AzimuthParts parts[kMostInOneGo];
  for (int k = 0; k < n; ++k) {
    parts[k] = PartsOfAzimuth(*from[k], *to[k], cos_dlon[k], sin_dlon[k]);
  }
  double a[kMostInOneGo];
  for (int k = 0; k < n; ++k) {
    a[k] = HasNoDirection(parts[k]) ? 0.0 : std::atan(parts[k].sinDlon / parts[k].northFactor);
  }
  for (int k = 0; k < n; ++k) {
    azimuth[k] = HasNoDirection(parts[k]) ? 0.0 : PlacedAzimuth(parts[k], a[k]);
  }
}

// Each station takes two azimuths, so `n` may be at most kMostInOneGo / 2. toPoint[k] is the
// azimuth at the station, fromPoint[k] the one at the point.
void SectionAzimuthsBothWays(const SurfacePoint* const stations[], const SurfacePoint& point, int n,
                             double toPoint[], double fromPoint[]) {
  double sin_dlon[kMostInOneGo / 2];
  double cos_dlon[kMostInOneGo / 2];
  for (int k = 0; k < n; ++k) {
    const double dlon = stations[k]->lon - point.lon;
    sin_dlon[k] = std::sin(dlon);
    cos_dlon[k] = std::cos(dlon);
  }
  AzimuthParts there[kMostInOneGo / 2];
  AzimuthParts back[kMostInOneGo / 2];
  for (int k = 0; k < n; ++k) {
    there[k] = PartsOfAzimuth(*stations[k], point, cos_dlon[k], sin_dlon[k]);
    // Swapping the ends negates dlon: the cosine stays and the sine changes sign, so one sine and
    // cosine serve both directions.
    back[k] = PartsOfAzimuth(point, *stations[k], cos_dlon[k], -sin_dlon[k]);
  }
  double a_there[kMostInOneGo / 2];
  double a_back[kMostInOneGo / 2];
  for (int k = 0; k < n; ++k) {
    a_there[k] =
        HasNoDirection(there[k]) ? 0.0 : std::atan(there[k].sinDlon / there[k].northFactor);
    a_back[k] = HasNoDirection(back[k]) ? 0.0 : std::atan(back[k].sinDlon / back[k].northFactor);
  }
  for (int k = 0; k < n; ++k) {
    toPoint[k] = HasNoDirection(there[k]) ? 0.0 : PlacedAzimuth(there[k], a_there[k]);
    fromPoint[k] = HasNoDirection(back[k]) ? 0.0 : PlacedAzimuth(back[k], a_back[k]);
  }
}

// azimuth[k] must be the section azimuth at from[k] towards to[k], as SectionAzimuths writes it;
// the same limit on `n` applies.
void EllipsoidDistancesAlong(const SurfacePoint* const from[], const SurfacePoint* const to[],
                             int n, const double azimuth[], double distance[]) {
  ArcParts arc[kMostInOneGo];
  for (int k = 0; k < n; ++k) {
    arc[k] = PartsOfArc(*from[k], *to[k], std::cos(azimuth[k]), std::cos(BackAzimuth(azimuth[k])));
  }
  for (int k = 0; k < n; ++k) {
    distance[k] = std::asin(arc[k].chord / arc[k].radiusSum) * arc[k].radiusSum;
  }
}

}  // namespace detail
// The four arguments are all doubles, so only their order keeps latitude before longitude and `a`
// before `b`.
double DistanceMetres(GeoPosition a, GeoPosition b) {
  return EllipsoidDistance(MinutesToRadians(a.latMinutes), MinutesToRadians(a.lonMinutes),
                           MinutesToRadians(b.latMinutes), MinutesToRadians(b.lonMinutes));
}

}  // namespace skerrit
