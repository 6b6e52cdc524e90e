// The shortest way between two positions on the International (1924)
// ellipsoid (a = 6378388 m, f = 1/297): its length and its azimuth at the
// start, as a navigator steers it. Unlike SectionAzimuth (engine/geometry.h),
// whose quadrant rule the lattice keeps to, this azimuth is always the true
// direction of the way.
//
// Positions are minutes of arc (engine/position.h); lengths metres; azimuths
// degrees clockwise from true north, [0, 360). Pure.
#pragma once

#include "engine/position.h"

namespace skerrit {

struct Geodesic {
  double metres = 0.0;          // length of the way, metres, never negative
  double azimuthDegrees = 0.0;  // at the start, degrees true, [0, 360); 0 for coincident points
};

// The geodesic from `from` to `to` (Vincenty's inverse, to well under a
// millimetre); NaN in both where an input is not finite or the iteration
// does not settle (points nearly antipodal, never within the area of
// positions).
Geodesic GeodesicBetween(GeoPosition from, GeoPosition to);

}  // namespace skerrit
