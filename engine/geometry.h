// Geometry on the International (1924) ellipsoid: a = 6378388 m, f = 1/297.
//
// Latitudes and longitudes are in radians, north and east positive; lengths in
// metres; azimuths in radians clockwise from north, in [0, 2*pi). Every function
// is pure. Arithmetic that has no finite result (a point on the equator as
// point 1, points nearly antipodal) yields an infinity or NaN by IEEE rules and
// passes it on; nothing is reported otherwise.
#pragma once

#include "engine/position.h"

namespace skerrit {

// Reduced (parametric) latitude beta of the geodetic latitude `lat`, radians,
// strictly between -pi/2 and pi/2.
double ReducedLatitude(double lat);

// Radius of curvature in the prime vertical at geodetic latitude `lat`, metres.
double PrimeVerticalRadius(double lat);

// Geocentric coordinates of the surface point (`lat`, `lon`), metres: x towards
// latitude 0 and longitude 0, y towards longitude pi/2 east, z towards the north
// pole.
void EllipsoidXYZ(double lat, double lon, double& x, double& y, double& z);

// Azimuth at point 1 of the normal section through point 2, radians in
// [0, 2*pi), clockwise from north. Coincident points and point 2 due north give
// 0; NaN stays NaN.
double SectionAzimuth(double lat1, double lon1, double lat2, double lon2);

// Distance from point 1 to point 2, metres: the arc of radius S/2 over the chord
// between the two surface points, S being the sum of the two section radii.
// Never shorter than the chord; 0 for coincident points.
double EllipsoidDistance(double lat1, double lon1, double lat2, double lon2);

// EllipsoidDistance between two positions given in minutes of arc, metres.
double DistanceMetres(GeoPosition a, GeoPosition b);

}  // namespace skerrit
