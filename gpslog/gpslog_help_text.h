// What skerrit-gps's --help says beyond the list of options.
#pragma once

#include <string_view>

namespace skerrit::gpslog {

// Both texts are literals in static storage, so these views stay valid for the whole program and
// need no copy. The two pieces here are joined by the compiler, with the line broken by hand after
// "standard".
inline constexpr std::string_view kGpsHelpDescription =
    "Writes the boat's GPS position as Decca readings, live: one CSV row on standard\n"
    "output for each report of gpsd, with the readings of the chain at that position.";

// This is a raw string, so its line breaks and indents are printed as typed, and a closing
// parenthesis followed directly by a double quote would end it early. Its promises have to move
// with the code: the header on gpsd's first answer and exit statuses 0 and 2 are RunGpsLog's. The
// waits it describes run 0.5, 1, 2, 4, 8 and then 8 s again. The shift is the opposite of the one
// in skerrit-lattice's help, because positions here go from WGS84 to the chains' datum.
inline constexpr std::string_view kGpsHelpDetails = R"(GPS:
  gpsd (the GPS service of Linux) at HOST:PORT, 127.0.0.1:2947 by default;
  an IPv6 address in brackets, [::1]:2947. gpsd reads the receiver (serial,
  USB or NMEA over TCP); skerrit-gps asks it for its reports in JSON. The
  WGS84 position is shifted onto the chains' datum by the dialog's fixed
  shift (0.036' north, 0.076' east).

Output (standard output, UTF-8: a header line once gpsd answers, then one
row per report):
  time,wgs84_lat,wgs84_lon,lat,lon,red,green,purple,pair,error_m,
  error_minor_m,error_azimuth,status,message
  time is the fix's time, ISO 8601 in UTC (2027-01-04T12:30:01.000Z);
  wgs84_lat and wgs84_lon are gpsd's decimal degrees, 6 decimals. The other
  columns are skerrit-convert's for a row of that position on the chain: lat
  and lon as angle texts, the three readings, the best pair, its 95 % error
  ellipse, status and message: ok; check outside the chain's coverage, the
  message ending "uden for kædens dækning"; error outside 40-70 N, 1-20 E,
  without readings. A report without a fix gives a row with its time, status
  error and the message "GPS: ingen fix". Each row is written at once, for a
  log or a pipe.
  A loss of gpsd, its return and a silence of 3 s are said on standard error;
  in a silence gpsd is asked for a word, and one that does not answer in 3 s
  counts as lost. The program connects again by itself, waiting 0.5 s, then
  twice as long after each failure, up to 8 s.

Exit status: 0 ended by SIGINT (Ctrl+C) or SIGTERM, or by a closed standard
  output (a pipe whose reader ended); 2 usage error, no gpsd at the address
  when first tried (refused, or no answer in 3 s), or an output error, with
  one line on standard error.

Example:
  $ skerrit-gps --chain 7B
  $ skerrit-gps --gps 192.168.1.20:2947 --chain 7B >> track.csv
)";

}  // namespace skerrit::gpslog
