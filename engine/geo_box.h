// A box of latitude and longitude and the tests on it: the region a lattice
// is drawn over, the area a picture shows, a bin of the coast.
//
// Minutes of arc on the box's datum (GeoPosition: latitude north, longitude
// east positive), bounds included. The tests compare the bounds as they
// stand, so a NaN bound or position makes every test false.
#pragma once

#include "engine/position.h"

namespace skerrit {

// South below north and west below east, minutes of arc.
struct LatticeRegion {
  double southMinutes = 0.0;
  double westMinutes = 0.0;
  double northMinutes = 0.0;
  double eastMinutes = 0.0;
};

// Whether `p` lies in `box`, bounds included.
inline constexpr bool Contains(const LatticeRegion& box, GeoPosition p) {
  return p.latMinutes >= box.southMinutes && p.latMinutes <= box.northMinutes &&
         p.lonMinutes >= box.westMinutes && p.lonMinutes <= box.eastMinutes;
}

// Whether all of `inner` lies in `outer`, bounds included.
inline constexpr bool Contains(const LatticeRegion& outer, const LatticeRegion& inner) {
  return inner.southMinutes >= outer.southMinutes && inner.northMinutes <= outer.northMinutes &&
         inner.westMinutes >= outer.westMinutes && inner.eastMinutes <= outer.eastMinutes;
}

// Whether `a` and `b` share a point, a common edge or corner included.
inline constexpr bool Overlaps(const LatticeRegion& a, const LatticeRegion& b) {
  return a.southMinutes <= b.northMinutes && b.southMinutes <= a.northMinutes &&
         a.westMinutes <= b.eastMinutes && b.westMinutes <= a.eastMinutes;
}

// Whether `box` holds no area: south not below north or west not below east
// (true for a NaN bound).
inline constexpr bool IsEmpty(const LatticeRegion& box) {
  return !(box.southMinutes < box.northMinutes) || !(box.westMinutes < box.eastMinutes);
}

// `box` widened by `latMinutes` south and north and `lonMinutes` west and
// east, minutes of arc.
inline constexpr LatticeRegion Widened(const LatticeRegion& box, double latMinutes,
                                       double lonMinutes) {
  return {box.southMinutes - latMinutes, box.westMinutes - lonMinutes,
          box.northMinutes + latMinutes, box.eastMinutes + lonMinutes};
}

}  // namespace skerrit
