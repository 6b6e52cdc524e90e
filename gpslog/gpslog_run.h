// A run of skerrit-gps: connected to gpsd, the CSV header once gpsd first
// answers, then one row (gpslog/gps_row.h) on standard output for each report
// of the GPS, flushed at once, until SIGINT or SIGTERM, or until standard
// output is closed.
#pragma once

#include "engine/chain.h"
#include "gps/gpsd_address.h"

namespace skerrit::gpslog {

// The exit statuses: ended by a signal or a closed output, and the
// command line refused, no gpsd, or the output failed otherwise.
inline constexpr int kEnded = 0;
inline constexpr int kUsageOrGpsdError = 2;

struct GpsLogRun {
  gps::GpsdAddress address;
  ChainId chain = Chain7B;
};

// Runs `run` in Qt's event loop. No gpsd at the address when first tried
// (refused, no answer, a name that does not resolve): one line on standard
// error and kUsageOrGpsdError. gpsd lost later: a line on standard error,
// and the run connects again by itself; another on each change of the
// GPS's state.
int RunGpsLog(const GpsLogRun& run, int argc, char** argv);

}  // namespace skerrit::gpslog
