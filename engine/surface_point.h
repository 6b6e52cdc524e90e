// A point of the ellipsoid with the values that the geometry derives from its
// latitude and longitude, computed once. The engine measures the same stations
// and the same position many times in a fix; these values are the ones the
// plain functions of engine/geometry.h compute afresh each time, by the same
// expressions, so the results agree to the last bit.
#pragma once

namespace skerrit::detail {

struct SurfacePoint {
  double lat;      // geodetic latitude, radians
  double lon;      // longitude, radians, east positive
  double sinLat;   // sin(lat)
  double cosLat;   // cos(lat)
  double sinBeta;  // sin and cos of the reduced latitude beta
  double cosBeta;
  double tanBeta;        // sin(beta) / cos(beta)
  double x, y, z;        // geocentric coordinates, metres
  double primeVertical;  // radius of curvature in the prime vertical, metres
};

SurfacePoint PrepareSurfacePoint(double lat, double lon);

// SectionAzimuth and EllipsoidDistance of two prepared points.
double SectionAzimuth(const SurfacePoint& from, const SurfacePoint& to);
double EllipsoidDistance(const SurfacePoint& from, const SurfacePoint& to);

// EllipsoidDistance for a caller that has SectionAzimuth(from, to) already
// (`azimuth`, radians) and wants both: the same metres, one arc tangent less.
double EllipsoidDistanceAlong(const SurfacePoint& from, const SurfacePoint& to, double azimuth);

// The same for n pairs (from[k], to[k]) at once, n at most kMostInOneGo,
// computed stage by stage: the library calls of one stage do not wait for
// each other's results, so the processor runs them side by side. Each result
// is the single call's to the last bit.
inline constexpr int kMostInOneGo = 6;
void SectionAzimuths(const SurfacePoint* const from[], const SurfacePoint* const to[], int n,
                     double azimuth[]);
// SectionAzimuths of the n pairs (stations[k], point) and of the n pairs
// (point, stations[k]), n at most kMostInOneGo / 2: the longitude difference
// of the way back is the way there's negated, to the last bit, and sine is
// odd and cosine even in the library as in mathematics, so one sine and
// cosine serve both. Each result is the single call's to the last bit.
void SectionAzimuthsBothWays(const SurfacePoint* const stations[], const SurfacePoint& point, int n,
                             double toPoint[], double fromPoint[]);
void EllipsoidDistancesAlong(const SurfacePoint* const from[], const SurfacePoint* const to[],
                             int n, const double azimuth[], double distance[]);

}  // namespace skerrit::detail
