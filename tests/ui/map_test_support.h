// The chart model's tests' shared helper: the ground distance between two
// positions.
#pragma once

#include "engine/geometry.h"
#include "engine/position.h"
#include "engine/units.h"

namespace skerrit::test {

// Metres between `a` and `b` along the ellipsoid.
inline double MetresBetween(GeoPosition a, GeoPosition b) {
  return EllipsoidDistance(MinutesToRadians(a.latMinutes), MinutesToRadians(a.lonMinutes),
                           MinutesToRadians(b.latMinutes), MinutesToRadians(b.lonMinutes));
}

}  // namespace skerrit::test
