// TODO(gps): stands in for the GPS library's report, link and words until it
// is merged; the same names and fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace skerrit {

inline constexpr int kGpsSilenceSeconds = 3;

enum class GpsState { Connecting, Fix, NoFix, Silent, NotAnswering, OutsideCoverage };

struct GpsStatus {
  GpsState state = GpsState::Connecting;
  int fixDimensions = 3;
  std::optional<int> satellitesUsed;
  std::optional<double> hdop;
};

std::string GpsStatusText(const GpsStatus& status);
inline bool IsCurrentFix(GpsState state) {
  return state == GpsState::Fix;
}

namespace gps {

enum class FixMode { None, TwoD, ThreeD };

struct GpsReport {
  std::optional<std::int64_t> timeUtcMs;
  FixMode mode = FixMode::None;
  std::optional<double> latDegrees;
  std::optional<double> lonDegrees;
  std::optional<double> courseDegrees;
  std::optional<double> speedMps;
  std::optional<int> satellitesUsed;
  std::optional<double> hdop;
  bool HasPosition() const { return mode != FixMode::None && latDegrees && lonDegrees; }
};

enum class GpsLink { Connecting, Waiting, Reporting, Silent, NotAnswering };

GpsStatus GpsStatusOf(GpsLink link, const std::optional<GpsReport>& latest);

}  // namespace gps
}  // namespace skerrit
