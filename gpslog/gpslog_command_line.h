// The command line of skerrit-gps: its options with their help, read and
// tested into the GpsLogRun it asks for (gpslog/gpslog_run.h).
#pragma once

#include <optional>

#include "gpslog/gpslog_run.h"

namespace skerrit::gpslog {

// Reads `argv` into `run`. None when the run goes on; else its exit status:
// kEnded once --help or --version is printed, kUsageOrGpsdError once a line
// "skerrit-gps: ..." on standard error says what is wrong.
std::optional<int> ReadCommandLine(int argc, char** argv, GpsLogRun& run);

}  // namespace skerrit::gpslog
