// What the boat's GPS says at one moment, as gpsd reports it: WGS84 decimal
// degrees, latitude north and longitude east positive; course in degrees
// clockwise from true north; speed in metres a second; time in milliseconds
// since 1970-01-01 00:00 UTC. Every field but the fix mode may be absent, and
// an absent field is never a zero: a value that is there is finite and in
// range (the parser refuses a report that is not).
#pragma once

#include <cstdint>
#include <optional>

namespace skerrit::gps {

// The receiver's fix: none (gpsd's modes 0 and 1), two-dimensional or
// three-dimensional.
enum class FixMode { None, TwoD, ThreeD };

// The fastest a report may say the boat goes, metres a second: 100 knots,
// beyond any ship's speed; a faster report is a receiver's fault.
inline constexpr double kFastestSpeedMps = 100.0 * 1852.0 / 3600.0;

struct GpsReport {
  // When the fix was taken, milliseconds since 1970-01-01 00:00 UTC.
  std::optional<std::int64_t> timeUtcMs;
  FixMode mode = FixMode::None;
  // Latitude, degrees [-90, 90], and longitude, degrees [-180, 180], WGS84.
  // Both present or both absent; present only with a 2D or 3D fix.
  std::optional<double> latDegrees;
  std::optional<double> lonDegrees;
  // Course over ground, degrees clockwise from true north, [0, 360).
  std::optional<double> courseDegrees;
  // Speed over ground, metres a second, [0, kFastestSpeedMps].
  std::optional<double> speedMps;
  // From gpsd's latest sky view: satellites used in the fix, [0, 999], and
  // the horizontal dilution of precision, (0, 99.99].
  std::optional<int> satellitesUsed;
  std::optional<double> hdop;

  // Whether the report holds a position: a 2D or 3D fix with its latitude
  // and longitude.
  bool HasPosition() const { return mode != FixMode::None && latDegrees && lonDegrees; }
};

}  // namespace skerrit::gps
