// What --help says beyond the list of options.
#pragma once

#include <string_view>

namespace skerrit::cli {

// Adjacent literals join into one string, so the line breaks are just the \n written here, and the
// last line has none. The view points at a literal, which lives as long as the program, so it can
// be kept or passed on freely.
inline constexpr std::string_view kHelpDescription =
    "Converts a CSV file of Decca marks, both ways, as the Skerrit dialog's \"Udregn\" does:\n"
    "a row with two or three readings gives a fix, a row with none gives the readings\n"
    "of its position.";

inline constexpr std::string_view kHelpDetails = R"(Input:
  A CSV file (quoted fields, CRLF or LF, an optional byte-order mark) or "-" for
  standard input. The delimiter (comma, semicolon or tab) is taken from the header
  line. A file that is not valid UTF-8 is read as Windows-1252 (one line on
  standard error says so); the output is always UTF-8. Standard input is first
  copied to a temporary file, so that its encoding is known before any output.
  Header names, in any order and case: name/navn, chain/kæde (required),
  red/rød, green/grøn, purple/violet, lat/nb, lon/el. Other columns are carried
  through unchanged; columns named like the computed ones (line, pair,
  wgs84_lat, wgs84_lon, status, message) are replaced, so an output file can be
  converted again.

Rows:
  chain is 7B, 10B, 0A or 9B in any case. Readings and positions take the dialog's
  forms ("c 5,5", "56:5,5") and ranges, tested in the order lat, lon, red, green,
  purple. Two readings, or three (the pair then chosen by geometry), give a fix
  from lat/lon as the approximate position. No reading gives the readings of
  lat/lon, which are then required. One reading is refused.
  A fix with lat and lon both empty is sought from the middle of the chain's
  stations and from starts around it: with three readings the position all
  three agree with; with two, the crossing of their lines, refused when the
  lines cross twice within reach ("To positioner passer; angiv lat og lon").

Output (--format csv, the default, with the input's delimiter and line ends):
  line,name,chain,red,green,purple,pair,lat,lon,wgs84_lat,wgs84_lon,
  <carried columns>,status,message
  One row for every input row, in order; line is the line on which the row
  begins. lat/lon are the fix, or the position whose readings were computed;
  wgs84_lat/wgs84_lon are that position after the dialog's WGS84 shift (0.036'
  south, 0.076' west), in decimal degrees, for both kinds of row. A refused
  row has status "error", its own texts unchanged and the dialog's message,
  after the column it concerns: "red: Skal være imellem A 00,01 og J 23,99"; a
  fix that cannot be found reads "Kan ikke finde position!".
  --format gpx writes a GPX 1.1 waypoint (WGS84) for each converted row, named
  by name or by its line, and lists the failed rows on standard error.

  -o FILE writes through a temporary file that replaces FILE only when the whole
  output is written; a failed run leaves FILE as it was. A device or FIFO (such
  as /dev/null) is written to directly.

Exit status: 0 every row converted, 1 some rows failed (all are still written),
  2 usage or input/output error (unreadable file, no chain column, broken CSV),
  with one line on standard error naming the file.

Example:
  $ cat marks.csv
  navn;kæde;rød;grøn;violet;nb;el
  Vrag;7B;d 3,934;b 45,081;a 51,685;;
  Havn;7b;;;;56:9;10:13
  Sten;7B;c 5,5;;;;
  $ skerrit-convert marks.csv
  line;name;chain;red;green;purple;pair;lat;lon;wgs84_lat;wgs84_lon;status;message
  2;Vrag;7B;1D 3.934;1B 45.081;1A 51.685;Rød/Grøn;55:40.000;10:50.000;55.666067;10.832067;ok;
  3;Havn;7B;1A 0.059;1B 38.963;1C 72.532;Grøn/Violet;56:09.000;10:13.000;56.149400;10.215400;ok;
  4;Sten;7B;c 5,5;;;;;;;;error;red: Skal være minst 2 kæder
  skerrit-convert: marks.csv: 1 of 3 rows failed; their status column reads error
  $ skerrit-convert --format gpx marks.csv -o marks.gpx
)";

}  // namespace skerrit::cli
