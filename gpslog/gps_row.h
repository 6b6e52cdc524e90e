// The CSV rows of skerrit-gps: one for each report of the boat's GPS, with
// the columns time, wgs84_lat, wgs84_lon, lat, lon, red, green, purple, pair,
// error_m, error_minor_m, error_azimuth, status and message. A report with a
// fix is converted as skerrit-convert converts a row of a typed position on
// the chain: its WGS84 position taken to the chains' datum by the fixed
// shift and written to thousandths of a minute (lat, lon), then its
// readings, best pair, 95 % ellipse, status and message are the converter's
// own. wgs84_lat and wgs84_lon are gpsd's degrees, 6 decimals; time is ISO
// 8601 UTC to the millisecond. A report without a fix gives a row with its
// time, status error and the message "GPS: ingen fix".
#pragma once

#include <string>

#include "engine/chain.h"
#include "gps/gps_report.h"

namespace skerrit::gpslog {

// The header line, with its newline.
std::string GpsCsvHeader();

// The row of `report` on `chain`, with its newline.
std::string GpsCsvRow(const gps::GpsReport& report, ChainId chain);

}  // namespace skerrit::gpslog
