/*
 * Turns a GpsStatus into one Danish line: a state other than a fix returns its sentence straight
 * from the switch, while a fix leaves the switch and has its text assembled from the details that
 * are known.
 */
#include "text/gps_status_text.h"

#include "text/decimal.h"

namespace skerrit {

std::string GpsStatusText(const GpsStatus& status) {
  switch (status.state) {
    case GpsState::Connecting:
      return "GPS: forbinder til gpsd";
    case GpsState::NoFix:
      return "GPS: ingen fix";
    case GpsState::Silent:
      return "GPS: ingen melding i " + std::to_string(kGpsSilenceSeconds) + " s";
    case GpsState::NotAnswering:
      return "GPS: gpsd svarer ikke – forbinder igen";
    case GpsState::OutsideCoverage:
      return "GPS: uden for kædens dækning";
    case GpsState::Fix:
      break;
  }
  std::string text = "GPS: " + std::to_string(status.fixDimensions) + "D-fix";
  // A known count of 0 is still written, as "0 satellitter"; 1 alone takes the singular.
  if (status.satellitesUsed)
    text += ", " + std::to_string(*status.satellitesUsed) +
            (*status.satellitesUsed == 1 ? " satellit" : " satellitter");
  if (status.hdop) {
    std::string hdop = FormatFixed(*status.hdop, 1);
    hdop[hdop.find('.')] = ',';
    text += ", HDOP " + hdop;
  }
  return text;
}

}  // namespace skerrit
