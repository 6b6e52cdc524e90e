// skerrit-lattice run as a user runs it: its GeoJSON, KML and GPX layers read
// back with real parsers (nlohmann-json, pugixml), every vertex held to the
// lane count that the dialog's readings give there; its refusals of bad
// options; its output file replaced only by a whole layer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cmath>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli_test.h"
#include "datum/fixed_shift.h"
#include "engine/lattice_lines.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"
#include "text/angle_text.h"
#include "text/field_rules.h"
#include "text/reading_text.h"

namespace skerrit::cli::test {
namespace {

// One line as a layer gives it back.
struct LayerLine {
  std::string pattern;              // "red", "green", "purple"
  std::string label;                // "1C 5"
  std::string colour;               // "#rrggbb", as the layer styles the line
  std::vector<GeoPosition> points;  // minutes of arc, in the layer's datum
};

constexpr double kMinutesPerDegree = 60.0;

const std::map<std::string, std::string> kColours = {
    {"red", "#ff0000"}, {"green", "#00ff00"}, {"purple", "#ff00ff"}};

Pattern PatternNamed(const std::string& word) {
  return word == "red" ? Pattern::Red : word == "green" ? Pattern::Green : Pattern::Purple;
}

GeoPosition FromDegrees(double lat, double lon) {
  return {lat * kMinutesPerDegree, lon * kMinutesPerDegree};
}

// "lon,lat lon,lat ..." of KML.
std::vector<GeoPosition> KmlPoints(const std::string& text) {
  std::vector<GeoPosition> points;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string pair = text.substr(start, end - start);
    const std::size_t comma = pair.find(',');
    points.push_back(
        FromDegrees(std::stod(pair.substr(comma + 1)), std::stod(pair.substr(0, comma))));
    start = end + 1;
  }
  return points;
}

std::vector<LayerLine> GeoJsonLines(const std::string& text) {
  std::vector<LayerLine> lines;
  const nlohmann::json layer = nlohmann::json::parse(text);
  EXPECT_EQ(layer.at("type"), "FeatureCollection");
  for (const nlohmann::json& feature : layer.at("features")) {
    EXPECT_EQ(feature.at("type"), "Feature");
    EXPECT_EQ(feature.at("geometry").at("type"), "LineString");
    const nlohmann::json& properties = feature.at("properties");
    LayerLine line{properties.at("pattern"), properties.at("label"), properties.at("stroke"), {}};
    // The label is the zone and the lane number of the properties.
    const Pattern pattern = PatternNamed(line.pattern);
    EXPECT_NEAR(
        LaneCountOfReading(line.label, pattern),
        LaneCountOfReading(
            properties.at("zone").get<std::string>() + " " + properties.at("lane").dump(), pattern),
        1e-9)
        << line.label;
    for (const nlohmann::json& point : feature.at("geometry").at("coordinates"))
      line.points.push_back(FromDegrees(point.at(1), point.at(0)));
    lines.push_back(std::move(line));
  }
  return lines;
}

// KML's aabbggrr as "#rrggbb".
std::string FromKmlColour(const std::string& colour) {
  if (colour.size() != 8)
    return colour;
  std::string rgb = "#";
  for (const std::size_t at : {6u, 4u, 2u})
    rgb.append(colour, at, 2);
  return rgb;
}

std::vector<LayerLine> KmlLines(const std::string& text) {
  std::vector<LayerLine> lines;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_string(text.c_str());
  EXPECT_TRUE(parsed) << parsed.description();
  const pugi::xml_node root = document.child("kml").child("Document");
  EXPECT_FALSE(root.empty());
  std::map<std::string, std::string> lineColours;  // style id to "#rrggbb"
  for (const pugi::xml_node style : root.children("Style"))
    if (const pugi::xml_node lineStyle = style.child("LineStyle"))
      lineColours[style.attribute("id").value()] = FromKmlColour(lineStyle.child_value("color"));
  std::set<std::string> folders;
  for (const pugi::xml_node folder : root.children("Folder")) {
    // One folder for each pattern, named after the chain and the pattern.
    const std::string name = folder.child_value("name");
    const std::string pattern = name.substr(name.find(' ') + 1);
    EXPECT_TRUE(folders.insert(pattern).second) << name;
    std::set<std::string> lineLabels, pointLabels;
    for (const pugi::xml_node placemark : folder.children("Placemark")) {
      const std::string label = placemark.child_value("name");
      if (const pugi::xml_node string = placemark.child("LineString")) {
        lineLabels.insert(label);
        const std::string url = placemark.child_value("styleUrl");  // "#red-lane"
        lines.push_back({pattern, label, lineColours[url.substr(url.find('#') + 1)],
                         KmlPoints(string.child_value("coordinates"))});
      } else {
        pointLabels.insert(label);
      }
    }
    // Each line's lane number is written on the chart as a placemark.
    EXPECT_EQ(pointLabels, lineLabels) << name;
  }
  return lines;
}

std::vector<LayerLine> GpxLines(const std::string& text) {
  std::vector<LayerLine> lines;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_string(text.c_str());
  EXPECT_TRUE(parsed) << parsed.description();
  const pugi::xml_node gpx = document.child("gpx");
  EXPECT_STREQ(gpx.attribute("version").value(), "1.1");
  for (const pugi::xml_node route : gpx.children("rte")) {
    // "red 1C 5"
    const std::string name = route.child_value("name");
    const std::string pattern = name.substr(0, name.find(' '));
    LayerLine line{pattern, name.substr(name.find(' ') + 1), kColours.at(pattern), {}};
    for (const pugi::xml_node point : route.children("rtept"))
      line.points.push_back(
          FromDegrees(point.attribute("lat").as_double(), point.attribute("lon").as_double()));
    lines.push_back(std::move(line));
  }
  return lines;
}

// The lane count of `pattern` that the dialog's "Udregn" writes at `p`, a
// position of the chain's datum, read back from its reading text.
double ReadingLaneCount(ChainId chain, GeoPosition p, Pattern pattern) {
  const ReadingSet readings = ReadingsAt(*PreparedChainOf(chain), p).readings;
  return LaneCountOfReading(ReadingText(LanesOf(readings, pattern), pattern), pattern);
}

struct LayerCase {
  const char* name;
  std::vector<std::string> arguments;  // beside -o FILE
  ChainId chain;
  const char* format;  // how the layer is read back
  bool wgs84;
  std::set<std::string> patterns;  // those the layer must hold
  long every;                      // the lane lines drawn between the zone boundaries
};

void PrintTo(const LayerCase& c, std::ostream* out) {
  *out << c.name;
}

// An area of 55:40-56:10 N, 10:30-11:20 E on "7B" holds every kind of line;
// around the "0A" master the extensions cross the area.
const std::vector<std::string> kArea7B = {"--chain", "7B", "--area", "55:40,10:30,56:10,11:20"};

const LayerCase kLayers[] = {
    {"geojson_default",
     {"--chain", "7b", "--area", "55:40,10:30,56:10,11:20"},
     Chain7B,
     "geojson",
     true,
     {"red", "green", "purple"},
     1},
    {"kml",
     {"--chain", "7B", "--area", "55:40,10:30,56:10,11:20", "--format", "kml"},
     Chain7B,
     "kml",
     true,
     {"red", "green", "purple"},
     1},
    {"gpx_every_5",
     {"--chain", "7B", "--area", "55:40,10:30,56:10,11:20", "--format", "gpx", "--every", "5"},
     Chain7B,
     "gpx",
     true,
     {"red", "green", "purple"},
     5},
    {"geojson_green_purple",
     {"--chain", "10B", "--area", "57:30,6:00,58:10,7:30", "--patterns", "purple,green"},
     Chain10B,
     "geojson",
     true,
     {"green", "purple"},
     1},
    {"kml_0A_master",
     {"--chain", "0A", "--area", "55:50,13:50,56:40,15:30", "--format", "kml", "--every", "2"},
     Chain0A,
     "kml",
     true,
     {"red", "green"},
     2},
    {"geojson_0A_master_ed50",
     {"--chain", "0A", "--area", "55:50,13:50,56:40,15:30", "--datum", "ed50", "--every", "2"},
     Chain0A,
     "geojson",
     false,
     {"red", "green"},
     2},
};

class LatticeLayerTest : public testing::TestWithParam<LayerCase> {};

// Every vertex of a lane or zone line lies on its label's count, as the
// dialog would read it there, to within 0.01 lane once the WGS84 shift is
// undone; each pattern is in its colour; the layer holds as many lines as the
// engine draws.
TEST_P(LatticeLayerTest, VerticesLieOnTheirLanes) {
  const LayerCase& c = GetParam();
  ScratchDirectory scratch;
  const std::string file = (scratch.Path() / "layer").string();
  std::vector<std::string> arguments = c.arguments;
  arguments.insert(arguments.end(), {"-o", file});
  const RunResult run = RunLattice(arguments);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string text = ReadFile(file);
  const std::string format = c.format;
  const std::vector<LayerLine> lines = format == "geojson" ? GeoJsonLines(text)
                                       : format == "kml"   ? KmlLines(text)
                                                           : GpxLines(text);
  ASSERT_FALSE(lines.empty());

  const PreparedChain chain = *PrepareChain(c.chain);
  std::set<std::string> patterns;
  std::size_t laneLines = 0;
  for (const LayerLine& line : lines) {
    patterns.insert(line.pattern);
    EXPECT_EQ(line.colour, kColours.at(line.pattern)) << line.label;
    ASSERT_GE(line.points.size(), 2u) << line.label;
    const Pattern pattern = PatternNamed(line.pattern);
    const double count = LaneCountOfReading(line.label, pattern);
    const double top = 2.0 * chain.BaselineOf(pattern) / chain.WavelengthOf(pattern);
    if (count == 0.0 || std::fabs(count - top) < 0.01)
      continue;  // an extension, held to its count by the engine's tests
    ++laneLines;
    const long whole = std::lround(count);
    EXPECT_EQ(count, static_cast<double>(whole)) << line.label;
    EXPECT_TRUE(whole % c.every == 0 || whole % ConstantsOf(pattern).lanesPerZone == 0)
        << line.label;
    for (const GeoPosition inLayer : line.points) {
      const GeoPosition p = c.wgs84 ? GeoPosition{inLayer.latMinutes + datum::kWgs84LatShiftMinutes,
                                                  inLayer.lonMinutes + datum::kWgs84LonShiftMinutes}
                                    : inLayer;
      ASSERT_NEAR(ReadingLaneCount(c.chain, p, pattern), count, 0.01)
          << line.pattern << " " << line.label << " at " << FormatAngleText(p.latMinutes) << " "
          << FormatAngleText(p.lonMinutes);
    }
  }
  EXPECT_EQ(patterns, c.patterns);
  EXPECT_GT(laneLines, 0u);

  // The engine's lines of the same area, on the chain's datum.
  const std::string& area = c.arguments[3];
  std::vector<double> bounds;
  for (std::size_t start = 0, comma = 0; comma != std::string::npos; start = comma + 1) {
    comma = area.find(',', start);
    bounds.push_back(ParseAngleText(area.substr(start, comma - start)));
  }
  const double dLat = c.wgs84 ? datum::kWgs84LatShiftMinutes : 0.0;
  const double dLon = c.wgs84 ? datum::kWgs84LonShiftMinutes : 0.0;
  LatticeOptions options;
  options.every = static_cast<int>(c.every);
  options.patterns.clear();
  for (const std::string& word : c.patterns)
    options.patterns.push_back(PatternNamed(word));
  const std::vector<LatticeLine> engine = LatticeLines(
      chain, {bounds[0] + dLat, bounds[1] + dLon, bounds[2] + dLat, bounds[3] + dLon}, options);
  EXPECT_EQ(lines.size(), engine.size());
}

INSTANTIATE_TEST_SUITE_P(Layers, LatticeLayerTest, testing::ValuesIn(kLayers),
                         [](const testing::TestParamInfo<LayerCase>& test) {
                           return std::string(test.param.name);
                         });

// GeoJSON carries the properties that chart software styles and labels by.
TEST(LatticeLayers, GeoJsonOnStandardOutputWithItsProperties) {
  std::vector<std::string> arguments = kArea7B;
  arguments.insert(arguments.end(), {"--patterns", "red", "--every", "6"});
  const RunResult run = RunLattice(arguments);
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json layer = nlohmann::json::parse(run.out);
  std::set<std::string> kinds, labels;
  for (const nlohmann::json& feature : layer.at("features")) {
    const nlohmann::json& properties = feature.at("properties");
    for (const char* key : {"pattern", "kind", "zone", "lane", "label", "weak", "stroke"})
      EXPECT_TRUE(properties.contains(key)) << key << " in " << properties.dump();
    EXPECT_TRUE(properties.at("lane").is_number());
    kinds.insert(properties.at("kind"));
    labels.insert(properties.at("label"));
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"lane", "zone", "extension"}));
  // 56:00 / 11:00 reads red 1B 22.149; the area runs into zone 1C.
  EXPECT_TRUE(labels.contains("1C 0")) << testing::PrintToString(labels);
  EXPECT_TRUE(labels.contains("1B 18")) << testing::PrintToString(labels);
}

// A GeoJSON layer on the chain's own datum names it in the older "crs"
// member, which GDAL reads (EPSG:4230, ED50); a WGS84 one has none, as
// RFC 7946 wants.
TEST(LatticeLayers, GeoJsonOnEd50NamesItsDatum) {
  for (const bool ed50 : {false, true}) {
    std::vector<std::string> arguments = kArea7B;
    arguments.insert(arguments.end(), {"--every", "10"});
    if (ed50)
      arguments.insert(arguments.end(), {"--datum", "ed50"});
    const RunResult run = RunLattice(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json layer = nlohmann::json::parse(run.out);
    EXPECT_EQ(layer.contains("crs"), ed50);
    if (ed50) {
      EXPECT_EQ(layer.at("crs"),
                nlohmann::json::parse(
                    R"({"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::4230"}})"));
    }
  }
}

struct BadOptionCase {
  std::vector<std::string> arguments;
  std::string message;  // the whole line on standard error
};

// Bad options, and outputs that cannot be written.
TEST(LatticeLayers, RefusesBadOptionsWithTwoAndTheOptionsName) {
  const std::vector<BadOptionCase> cases = {
      {{}, "skerrit-lattice: --chain is required (see --help)"},
      {{"--chain", "8X"}, "skerrit-lattice: --chain: 8X is none of 7B, 10B, 0A, 9B (see --help)"},
      {{"--chain", "7B", "--patterns", "red,blue"},
       "skerrit-lattice: --patterns: blue is none of red, green, purple (see --help)"},
      {{"--chain", "0A", "--patterns", "red,purple"},
       "skerrit-lattice: --patterns: chain 0A has no purple pattern (see --help)"},
      {{"--chain", "7B", "--area", "55:40,10:30,56:10"},
       "skerrit-lattice: --area: 55:40,10:30,56:10 is not four angles S,W,N,E (see --help)"},
      {{"--chain", "7B", "--area", "30:00,10:30,56:10,11:20"},
       "skerrit-lattice: --area: 30:00: " + std::string(kLatitudeWarning) + " (see --help)"},
      {{"--chain", "7B", "--area", "55:40,10:30,56:10,25:00"},
       "skerrit-lattice: --area: 25:00: " + std::string(kLongitudeWarning) + " (see --help)"},
      {{"--chain", "7B", "--area", "56:10,10:30,55:40,11:20"},
       "skerrit-lattice: --area: 56:10,10:30,55:40,11:20: south must lie below north and west "
       "below east (see --help)"},
      {{"--chain", "7B", "--every", "0"},
       "skerrit-lattice: --every: 0 is not a whole number from 1 to 1000 (see --help)"},
      {{"--chain", "7B", "--every", "2.5"},
       "skerrit-lattice: --every: 2.5 is not a whole number from 1 to 1000 (see --help)"},
      {{"--chain", "7B", "--format", "shp"},
       "skerrit-lattice: --format: shp is none of geojson, kml, gpx (see --help)"},
      {{"--chain", "7B", "--datum", "nad27"},
       "skerrit-lattice: --datum: nad27 is neither wgs84 nor ed50 (see --help)"},
      // KML and GPX readers take every position as WGS84.
      {{"--chain", "7B", "--format", "kml", "--datum", "ed50"},
       "skerrit-lattice: --datum: ed50 is for geojson only: kml is WGS84 by definition (see "
       "--help)"},
      {{"--chain", "7B", "--datum", "ed50", "--format", "gpx", "-o", "/nonexistent/dir/layer.gpx"},
       "skerrit-lattice: --datum: ed50 is for geojson only: gpx is WGS84 by definition (see "
       "--help)"},
      {{"--chain", "7B", "--scale", "2"},
       "skerrit-lattice: The following arguments were not expected: 2 --scale (see --help)"},
      {{"--chain", "7B", "-o", "/nonexistent/dir/layer.geojson"},
       "skerrit-lattice: /nonexistent/dir/layer.geojson: "},
      // A device written to directly, which takes nothing.
      {{"--chain", "7B", "--area", "55:40,10:30,56:10,11:20", "-o", "/dev/full"},
       "skerrit-lattice: /dev/full: "},
  };
  for (const BadOptionCase& c : cases) {
    const RunResult run = RunLattice(c.arguments);
    EXPECT_EQ(run.status, 2) << testing::PrintToString(c.arguments);
    EXPECT_EQ(run.out, "") << testing::PrintToString(c.arguments);
    // One line; for the output file, the reason after the name is the system's.
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    if (c.message.back() != ' ') {
      EXPECT_EQ(run.err, c.message + "\n");
    }
  }
}

// -o replaces a file only by a whole layer and leaves no temporary beside it;
// a write-protected file is refused and kept.
TEST(LatticeLayers, OutputFileReplacedOnlyByAWholeLayer) {
  ScratchDirectory scratch;
  const std::filesystem::path file = scratch.Path() / "7b.kml";
  WriteFile(file, "old");
  std::vector<std::string> arguments = kArea7B;
  arguments.insert(arguments.end(), {"--format", "kml", "-o", file.string()});
  const RunResult run = RunLattice(arguments);
  ASSERT_EQ(run.status, 0) << run.err;
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(ReadFile(file).c_str()));
  EXPECT_FALSE(document.child("kml").empty());
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"7b.kml"});

  const std::filesystem::path kept = scratch.Path() / "kept.kml";
  WriteFile(kept, "old");
  ASSERT_EQ(chmod(kept.c_str(), 0444), 0);
  arguments.back() = kept.string();
  const RunResult refused = RunLattice(arguments);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err.rfind("skerrit-lattice: " + kept.string() + ": ", 0), 0u) << refused.err;
  EXPECT_EQ(ReadFile(kept), "old");
  EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"7b.kml", "kept.kml"}));
}

TEST(LatticeLayers, HelpHasAnExampleAndExitsZero) {
  const RunResult help = RunLattice({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Example:\n  $ skerrit-lattice --chain 7B"), std::string::npos)
      << help.out;
  const RunResult version = RunLattice({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("skerrit-lattice ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace skerrit::cli::test
