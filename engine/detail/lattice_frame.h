// The local frame in which the lattice lines are stepped: metres east and
// north around a position, taken from minutes of arc on the International
// (1924) ellipsoid. For the lattice lines' parts alone.
#pragma once

#include <cmath>

#include "engine/ellipsoid.h"
#include "engine/position.h"
#include "engine/units.h"

namespace skerrit::detail {

struct Vec {
  double east;
  double north;
};

inline double Dot(Vec a, Vec b) {
  return a.east * b.east + a.north * b.north;
}
// Steps and gradients are far from overflow, so no hypot.
inline double Length(Vec a) {
  return std::sqrt(a.east * a.east + a.north * a.north);
}

// Metres in a minute of latitude and of longitude at a latitude, taking the
// meridian's curvature as the prime vertical's: only steps are measured so,
// the lane counts place every vertex.
struct Frame {
  double north;
  double east;
};

inline Frame FrameAt(double latMinutes) {
  const double lat = MinutesToRadians(latMinutes);
  const double sinLat = std::sin(lat);
  const double primeVertical =
      detail::kSemiMajor / std::sqrt(1.0 - (sinLat * sinLat) * detail::kEccentricitySq);
  const double perMinute = primeVertical * MinutesToRadians(1.0);
  return {perMinute, perMinute * std::cos(lat)};
}

inline GeoPosition Moved(GeoPosition from, Vec metres) {
  const Frame frame = FrameAt(from.latMinutes);
  return {from.latMinutes + metres.north / frame.north, from.lonMinutes + metres.east / frame.east};
}

// From `a` to `b`, metres east and north.
inline Vec Between(GeoPosition a, GeoPosition b) {
  const Frame frame = FrameAt(0.5 * (a.latMinutes + b.latMinutes));
  return {(b.lonMinutes - a.lonMinutes) * frame.east, (b.latMinutes - a.latMinutes) * frame.north};
}

}  // namespace skerrit::detail
