// How far the program's connection to gpsd has got, and the state of the GPS
// that a window or a log says from it and the newest report.
#pragma once

#include <optional>

#include "gps/gps_report.h"
#include "text/gps_status_text.h"

namespace skerrit::gps {

enum class GpsLink {
  Connecting,    // connecting, or connected and gpsd has not yet said a word
  Waiting,       // gpsd answered; no position report yet
  Reporting,     // position reports arrive
  Silent,        // gpsd answered, but no position report for kGpsSilenceSeconds
  NotAnswering,  // no connection, or gpsd never answered or closed it; retrying
};

// The GPS's state from `link` and the newest position report (with its sky):
// a fix only while reports arrive and the newest holds a position. Never
// OutsideCoverage, which only the chain's calculation can tell.
GpsStatus GpsStatusOf(GpsLink link, const std::optional<GpsReport>& latest);

}  // namespace skerrit::gps
