// skerrit-gps: the boat's GPS, through gpsd, as Decca readings, one CSV row
// per report.
#include <optional>

#include "gpslog/gpslog_command_line.h"
#include "gpslog/gpslog_run.h"

int main(int argc, char** argv) {
  skerrit::gpslog::GpsLogRun run;
  if (const std::optional<int> status = skerrit::gpslog::ReadCommandLine(argc, argv, run))
    return *status;
  return skerrit::gpslog::RunGpsLog(run, argc, argv);
}
