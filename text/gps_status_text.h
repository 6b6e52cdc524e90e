// The state of the boat's GPS as the dialog's status line and the GPS's log
// say it, in Danish ("GPS: 3D-fix, 9 satellitter, HDOP 0,9"), decimal comma
// whatever the process locale. Only a fix shows a position as current; every
// other state says why none is.
#pragma once

#include <optional>
#include <string>

namespace skerrit {

// The seconds without a position report after which the GPS's last position
// is no longer current.
inline constexpr int kGpsSilenceSeconds = 3;

enum class GpsState {
  Connecting,       // to gpsd, not yet answered
  Fix,              // a current position
  NoFix,            // gpsd reports, the receiver has no fix
  Silent,           // no report for kGpsSilenceSeconds
  NotAnswering,     // gpsd gone or mute; the program connects again
  OutsideCoverage,  // a current position outside the chain's coverage
};

struct GpsStatus {
  GpsState state = GpsState::Connecting;
  // A fix's: 2 or 3 dimensions, the satellites used and the HDOP when known.
  int fixDimensions = 3;
  std::optional<int> satellitesUsed;
  std::optional<double> hdop;
};

// The words of `status`: "GPS: 3D-fix, 9 satellitter, HDOP 0,9" (what is
// not known left out), "GPS: ingen fix", "GPS: ingen melding i 3 s", "GPS:
// gpsd svarer ikke – forbinder igen", "GPS: uden for kædens dækning", "GPS:
// forbinder til gpsd".
std::string GpsStatusText(const GpsStatus& status);

// Whether a position shown with `state` is current.
inline bool IsCurrentFix(GpsState state) {
  return state == GpsState::Fix;
}

}  // namespace skerrit
