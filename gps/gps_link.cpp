/*
 * Derives the GPS state from the link first and looks at the newest report only while reports
 * arrive, so a position left from before a silence is not given as a fix.
 */
#include "gps/gps_link.h"

namespace skerrit::gps {

GpsStatus GpsStatusOf(GpsLink link, const std::optional<GpsReport>& latest) {
  GpsStatus status;
  switch (link) {
    case GpsLink::Connecting:
    case GpsLink::Waiting:
      status.state = GpsState::Connecting;
      return status;
    case GpsLink::Silent:
      status.state = GpsState::Silent;
      return status;
    case GpsLink::NotAnswering:
      status.state = GpsState::NotAnswering;
      return status;
    case GpsLink::Reporting:
      break;
  }
  if (!latest || !latest->HasPosition()) {
    status.state = GpsState::NoFix;
    return status;
  }
  status.state = GpsState::Fix;
  // With a position present, any mode other than ThreeD counts as two dimensions.
  status.fixDimensions = latest->mode == FixMode::ThreeD ? 3 : 2;
  status.satellitesUsed = latest->satellitesUsed;
  status.hdop = latest->hdop;
  return status;
}

}  // namespace skerrit::gps
