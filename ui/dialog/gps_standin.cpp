/*
 * Reduces the gpsd link and the latest report to one status, and words a status in Danish.
 * GpsStatusOf lets the link decide first and looks at the report only while the link is reporting;
 * GpsStatusText adds dimensions, satellites and HDOP for a fix alone.
 */
#include "ui/dialog/gps_standin.h"

#include "text/decimal.h"

namespace skerrit {

std::string GpsStatusText(const GpsStatus& status) {
  switch (status.state) {
    case GpsState::Connecting:
      return "GPS: forbinder til gpsd";
    case GpsState::NoFix:
      return "GPS: ingen fix";
    case GpsState::Silent:
      // The seconds are written out, so this text must follow when kGpsSilenceSeconds changes.
      return "GPS: ingen melding i 3 s";
    case GpsState::NotAnswering:
      return "GPS: gpsd svarer ikke – forbinder igen";
    case GpsState::OutsideCoverage:
      return "GPS: uden for kædens dækning";
    case GpsState::Fix:
      break;
  }
  std::string text = "GPS: " + std::to_string(status.fixDimensions) + "D-fix";
  if (status.satellitesUsed)
    text += ", " + std::to_string(*status.satellitesUsed) + " satellitter";
  if (status.hdop) {
    std::string hdop = FormatFixed(*status.hdop, 1);
    // Danish decimal comma: 1.2 is shown as "1,2".
    hdop[hdop.find('.')] = ',';
    text += ", HDOP " + hdop;
  }
  return text;
}

namespace gps {

GpsStatus GpsStatusOf(GpsLink link, const std::optional<GpsReport>& latest) {
  GpsStatus status;
  switch (link) {
    // Both keep the default status, whose state is Connecting.
    case GpsLink::Connecting:
    case GpsLink::Waiting:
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
  // HasPosition has ruled out FixMode::None, so anything but ThreeD is a 2D fix.
  status.fixDimensions = latest->mode == FixMode::ThreeD ? 3 : 2;
  status.satellitesUsed = latest->satellitesUsed;
  status.hdop = latest->hdop;
  return status;
}

}  // namespace gps
}  // namespace skerrit
