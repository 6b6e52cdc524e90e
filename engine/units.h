// The engine's units and the factors between them, written once.
//
// Positions travel in minutes of arc (56 degrees is 3360.0), as the record
// and the dialog carry them; inside the engine angles are radians. The
// factors differ from the exact pi/180 and 60 * 180/pi in the last digits,
// and every result depends on them to the last bit, so no other value may
// stand in for them.
#pragma once

namespace skerrit {

// Radians in one degree of arc, to 15 significant digits (pi/180 is
// 0.017453292519943295).
inline constexpr double kRadiansPerDegree = 0.017453292519943;

// Degrees of arc in one radian, the double nearest 180/pi.
inline constexpr double kDegreesPerRadian = 57.29577951308233;

// Degrees in one minute of arc, the double nearest 1/60.
inline constexpr double kDegreesPerMinute = 0.016666666666666666;

// Minutes of arc in one radian.
inline constexpr double kMinutesPerRadian = 3437.74677078494;

// Minutes of arc in one degree, exactly: positions in minutes to and from
// decimal degrees outside the engine's own arithmetic.
inline constexpr double kMinutesPerDegree = 60.0;

// Arc-seconds in one degree.
inline constexpr double kArcSecondsPerDegree = 3600.0;

// Degrees of latitude per metre: a minute of arc is taken as 1852 m, so a
// degree as 111120 m.
inline constexpr double kDegreesPerMetre = 8.999280057595392e-06;

inline constexpr double kMetresPerKilometre = 1000.0;

// A nautical mile, metres: the minute of latitude of the charts.
inline constexpr double kMetresPerNauticalMile = 1852.0;

// Minutes of arc to radians: to degrees first, then to radians, in that
// order.
inline constexpr double MinutesToRadians(double minutes) {
  return minutes * kDegreesPerMinute * kRadiansPerDegree;
}

inline constexpr double RadiansToMinutes(double radians) {
  return radians * kMinutesPerRadian;
}

}  // namespace skerrit
