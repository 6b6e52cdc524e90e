// What skerrit-lattice's --help says beyond the list of options.
#pragma once

#include <string_view>

namespace skerrit::layers {

// The line breaks are set by hand, and the text ends without one, unlike the details below.
inline constexpr std::string_view kLatticeHelpDescription =
    "Writes the lattice of a Decca chain, the lines of its red, green and purple patterns\n"
    "numbered by zone and lane, as a layer for chart software (QGIS, OpenCPN, Google\n"
    "Earth, a plotter's PC software).";

// A raw string, printed as laid out here, so the columns are aligned with spaces. Much of it
// describes behaviour set elsewhere and must change with it: the property names and kinds are
// those GeoJson and KindWord write, the pattern words are those PatternsOf compares against, and
// the statuses are kWritten and kUsageOrOutputError. The point in 56:05.5 is a requirement of the
// option's syntax, because AreaOf cuts the text at each comma. The shift is given as south and
// west since it leads from the chain's datum to WGS84; an area typed in WGS84 goes the other way,
// north and east. The default area's 100 nautical miles are about 100 minutes of latitude, or 1
// degree 40 minutes to the north and south.
inline constexpr std::string_view kLatticeHelpDetails = R"(Lines:
  Each lane line (or each N-th with --every N) and each zone boundary of the
  chosen patterns inside the area, and the baseline extensions behind the
  master and beyond each slave, where the lanes widen without bound: no lane
  line crosses them. Every vertex lies within 0.001 lane of its line's count;
  between vertices a line departs from its true course by less than 5 m.
  A lane line is weak where its pattern crosses every other pattern of the
  chain at less than 15 degrees, and outside the chain's coverage (where even
  the best pair's 95 % ellipse passes 5 km).

Area:
  S,W,N,E: the south and north latitudes and the west and east longitudes as
  the dialog's angle texts (56:05.5, with a point: the comma separates),
  in the output's datum, within 40:00-70:00 N and 1:00-20:00 E. The default
  is the chain's stations widened by 100 nautical miles.

Output (standard output, or -o FILE):
  geojson  a FeatureCollection (RFC 7946) of LineStrings with the properties
           pattern, kind (lane, zone, extension), zone, lane, label ("1C 5"),
           weak, stroke (the pattern's colour) and stroke-width (pixels)
  kml      KML 2.2: a folder for each pattern, line styles in its colour,
           zone boundaries and extensions heavier, and a labelled placemark
           at the middle of each line
  gpx      GPX 1.1: a route for each line, named "red 1C 5"
  Positions are decimal degrees on WGS84, after the dialog's fixed shift
  (0.036' south, 0.076' west). --datum ed50 keeps the chain's own datum
  (ED50, International 1924 ellipsoid), for geojson only: the layer then names
  EPSG:4230 in the older "crs" member, which GDAL reads, and is not RFC 7946
  GeoJSON. KML and GPX are WGS84 by definition, so ed50 is refused for them.
  -o FILE writes through a temporary file that replaces FILE only when the
  whole output is written; a failed run leaves FILE as it was. The new file
  keeps FILE's owner, group and mode where permitted, and is made in FILE's
  folder, which must be writable. /dev/stdout, /dev/stderr and /dev/fd/N are
  written through the descriptor itself, as the shell opened it.

Exit status: 0 the layer was written, 2 usage or output error, with one line
  on standard error naming the option or the file.

Example:
  $ skerrit-lattice --chain 7B --area 55:40,10:30,56:10,11:20 --every 5 -o 7b.geojson
  $ skerrit-lattice --chain 0A --patterns red --format kml -o 0a-red.kml
)";

}  // namespace skerrit::layers
