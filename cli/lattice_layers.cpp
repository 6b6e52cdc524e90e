/*
 * Turns lattice lines into the text of a map layer. LayerText picks one of three writers, and each
 * passes every vertex through ToLayerDatum and then Degrees, so a line has the same coordinates in
 * each format. GeoJSON is appended piece by piece as text, while KML and GPX are built as XML
 * trees and printed by XmlText. Labels, pattern words and kind words come from shared functions,
 * and no state is kept between calls.
 */
#include "cli/lattice_layers.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

#include "engine/decimal.h"
#include "engine/units.h"
#include "text/field_rules.h"

namespace skerrit::cli {
namespace {

constexpr int kDegreeDecimals = 6;  // about 0.1 m

// Positions are held in minutes of arc and written in decimal degrees: 3340 minutes gives
// 55.666667.
std::string Degrees(double minutes) {
  return FormatFixed(minutes / kMinutesPerDegree, kDegreeDecimals);
}

// The lane number as a JSON number or a text: whole where it is.
std::string LaneNumber(const LatticeLine& line) {
  // Cuts the label after its first space, so "A 12" would give "12". Without a space, find returns
  // npos, npos + 1 wraps to 0 and the whole label is returned. GeoJson writes the result without
  // quotes, so it has to be a valid JSON number.
  const std::string label = LatticeLabel(line);
  return label.substr(label.find(' ') + 1);
}

// A line's width on the chart, in pixels: zone boundaries and extensions
// heavier, as the charts drew them.
std::string_view Width(LatticeLineKind kind) {
  return kind == LatticeLineKind::Lane ? "1" : "2.5";
}

std::string LayerName(ChainId chain) {
  return "Decca " + std::string(ChainName(chain));
}

// The names are plain ASCII and digits; a quote or backslash never occurs,
// but a JSON string is escaped all the same.
std::string JsonString(std::string_view text) {
  // Only the quote and the backslash are escaped. Control characters are copied as they are, and
  // JSON does not allow them inside a string, so callers must not pass any.
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string GeoJson(const std::vector<LatticeLine>& lines, ChainId chain, LayerDatum datum) {
  std::string out = "{\"type\":\"FeatureCollection\",\"name\":" + JsonString(LayerName(chain));
  // RFC 7946 knows WGS84 only; GDAL and QGIS still read the named CRS of the
  // GeoJSON before it, so that ED50 positions are not taken for WGS84 ones.
  if (datum == LayerDatum::Ed50)
    out += ",\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"urn:ogc:def:crs:EPSG::4230\"}}";
  out += ",\"features\":[\n";
  // JSON allows no comma after the last element, so each feature but the first puts one before
  // itself. With no lines the array is left empty and the text is still valid JSON.
  bool first = true;
  for (const LatticeLine& line : lines) {
    out += first ? "" : ",\n";
    first = false;
    // The lane, the weak flag and the stroke width are written bare, as a number or true/false;
    // the other properties go through JsonString. The names "stroke" and "stroke-width" are those
    // of the simplestyle convention, which some map viewers use to draw the line.
    out += "{\"type\":\"Feature\",\"properties\":{\"pattern\":" +
           JsonString(PatternWord(line.pattern)) + ",\"kind\":" + JsonString(KindWord(line.kind)) +
           ",\"zone\":" + JsonString(line.zone) + ",\"lane\":" + LaneNumber(line) +
           ",\"label\":" + JsonString(LatticeLabel(line)) +
           ",\"weak\":" + (line.weak ? "true" : "false") +
           ",\"stroke\":" + JsonString(StrokeColour(line.pattern)) +
           ",\"stroke-width\":" + std::string(Width(line.kind)) +
           "},\"geometry\":{\"type\":\"LineString\",\"coordinates\":[";
    for (std::size_t i = 0; i < line.points.size(); ++i) {
      const GeoPosition p = ToLayerDatum(line.points[i], datum);
      // GeoJSON puts longitude before latitude.
      out += i == 0 ? "[" : ",[";
      out += Degrees(p.lonMinutes);
      out += ',';
      out += Degrees(p.latMinutes);
      out += ']';
    }
    out += "]}}";
  }
  return out + "\n]}\n";
}

// The writers append their own XML declaration, so pugixml adds none of its own when saving.
std::string XmlText(const pugi::xml_document& document) {
  std::ostringstream out;
  document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

// KML's colours are aabbggrr.
std::string KmlColour(Pattern pattern, bool faint) {
  // Drops the '#' and then takes the pairs in reverse order: "#ff0000" becomes "ff0000ff", or
  // "800000ff" when faint, where the leading 80 is about half opacity.
  const std::string_view rgb = StrokeColour(pattern).substr(1);
  return std::string(faint ? "80" : "ff") + std::string(rgb.substr(4, 2)) +
         std::string(rgb.substr(2, 2)) + std::string(rgb.substr(0, 2));
}

// Gives ids such as "red-lane". StyleUrl builds its reference from the same function, because a
// placemark whose reference matches no id would lose its style.
std::string StyleId(Pattern pattern, std::string_view what) {
  return std::string(PatternWord(pattern)) + "-" + std::string(what);
}

std::string StyleUrl(Pattern pattern, std::string_view what) {
  std::string url = "#";
  url += StyleId(pattern, what);
  return url;
}

// Whitespace separates one vertex from the next in KML, so there must be none after the comma
// within a vertex. Longitude comes first here too.
std::string KmlCoordinates(const std::vector<GeoPosition>& points, LayerDatum datum) {
  std::string text;
  for (const GeoPosition onChain : points) {
    const GeoPosition p = ToLayerDatum(onChain, datum);
    if (!text.empty())
      text += ' ';
    text += Degrees(p.lonMinutes);
    text += ',';
    text += Degrees(p.latMinutes);
  }
  return text;
}

void AddData(pugi::xml_node extended, const char* name, std::string_view value) {
  pugi::xml_node data = extended.append_child("Data");
  data.append_attribute("name") = name;
  // A string_view need not end in a NUL, hence the std::string. pugixml copies the text into the
  // tree, so the temporary may go at the end of the statement.
  data.append_child("value").text() = std::string(value).c_str();
}

std::string Kml(const std::vector<LatticeLine>& lines, ChainId chain, LayerDatum datum) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node kml = document.append_child("kml");
  kml.append_attribute("xmlns") = "http://www.opengis.net/kml/2.2";
  pugi::xml_node root = kml.append_child("Document");
  root.append_child("name").text() = LayerName(chain).c_str();

  // Collects the patterns that occur, in order of first appearance, so that no style or folder is
  // written for a pattern without lines.
  std::vector<Pattern> patterns;
  for (const LatticeLine& line : lines)
    if (std::find(patterns.begin(), patterns.end(), line.pattern) == patterns.end())
      patterns.push_back(line.pattern);
  for (const Pattern pattern : patterns) {
    // Called four times for each pattern. The names given here must be the ones chosen for the
    // placemarks further down, "zone", "extension", "weak" and "lane".
    const auto lineStyle = [&](std::string_view what, std::string_view width, bool faint) {
      pugi::xml_node style = root.append_child("Style");
      style.append_attribute("id") = StyleId(pattern, what).c_str();
      pugi::xml_node lineNode = style.append_child("LineStyle");
      lineNode.append_child("color").text() = KmlColour(pattern, faint).c_str();
      lineNode.append_child("width").text() = std::string(width).c_str();
    };
    lineStyle("lane", Width(LatticeLineKind::Lane), false);
    lineStyle("weak", Width(LatticeLineKind::Lane), true);
    lineStyle("zone", Width(LatticeLineKind::ZoneBoundary), false);
    lineStyle("extension", Width(LatticeLineKind::BaselineExtension), false);
    // A label without an icon.
    pugi::xml_node label = root.append_child("Style");
    label.append_attribute("id") = StyleId(pattern, "label").c_str();
    label.append_child("IconStyle").append_child("scale").text() = "0";
    pugi::xml_node labelStyle = label.append_child("LabelStyle");
    labelStyle.append_child("color").text() = KmlColour(pattern, false).c_str();
  }

  for (const Pattern pattern : patterns) {
    pugi::xml_node folder = root.append_child("Folder");
    folder.append_child("name").text() =
        (std::string(ChainName(chain)) + " " + std::string(PatternWord(pattern))).c_str();
    for (const LatticeLine& line : lines) {
      if (line.pattern != pattern)
        continue;
      const std::string label = LatticeLabel(line);
      // The kind is tested before the weak flag, so a weak zone boundary keeps the heavy "zone"
      // style and shows its weakness only in the extended data.
      const std::string_view style = line.kind == LatticeLineKind::ZoneBoundary        ? "zone"
                                     : line.kind == LatticeLineKind::BaselineExtension ? "extension"
                                     : line.weak                                       ? "weak"
                                                                                       : "lane";
      pugi::xml_node placemark = folder.append_child("Placemark");
      placemark.append_child("name").text() = label.c_str();
      placemark.append_child("styleUrl").text() = StyleUrl(pattern, style).c_str();
      pugi::xml_node extended = placemark.append_child("ExtendedData");
      AddData(extended, "pattern", PatternWord(line.pattern));
      AddData(extended, "kind", KindWord(line.kind));
      AddData(extended, "zone", line.zone);
      AddData(extended, "lane", LaneNumber(line));
      AddData(extended, "weak", line.weak ? "true" : "false");
      pugi::xml_node string = placemark.append_child("LineString");
      // Lets the line follow the ground when it is draped over terrain.
      string.append_child("tessellate").text() = "1";
      string.append_child("coordinates").text() = KmlCoordinates(line.points, datum).c_str();

      // The lane number where the line is, at its middle vertex.
      pugi::xml_node mark = folder.append_child("Placemark");
      mark.append_child("name").text() = label.c_str();
      mark.append_child("styleUrl").text() = StyleUrl(pattern, "label").c_str();
      // Half the size, rounded down, is the index: 2 for both four and five vertices. The line
      // must have at least one vertex, since index 0 of an empty list does not exist.
      mark.append_child("Point").append_child("coordinates").text() =
          KmlCoordinates({line.points[line.points.size() / 2]}, datum).c_str();
    }
  }
  return XmlText(document);
}

std::string Gpx(const std::vector<LatticeLine>& lines, ChainId chain, LayerDatum datum) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node gpx = document.append_child("gpx");
  gpx.append_attribute("version") = "1.1";
  gpx.append_attribute("creator") = "skerrit-lattice";
  gpx.append_attribute("xmlns") = "http://www.topografix.com/GPX/1/1";
  gpx.append_child("metadata").append_child("name").text() = LayerName(chain).c_str();
  for (const LatticeLine& line : lines) {
    // Each line becomes a route. The GPX schema fixes the order of child elements, so metadata
    // stands before the routes, and name, desc and type before the route points.
    pugi::xml_node route = gpx.append_child("rte");
    const std::string pattern(PatternWord(line.pattern));
    route.append_child("name").text() = (pattern + " " + LatticeLabel(line)).c_str();
    route.append_child("desc").text() =
        (LayerName(chain) + " " + pattern + " " + std::string(KindWord(line.kind)) +
         (line.weak ? ", weak crossing" : ""))
            .c_str();
    route.append_child("type").text() = std::string(KindWord(line.kind)).c_str();
    for (const GeoPosition onChain : line.points) {
      const GeoPosition p = ToLayerDatum(onChain, datum);
      pugi::xml_node point = route.append_child("rtept");
      point.append_attribute("lat") = Degrees(p.latMinutes).c_str();
      point.append_attribute("lon") = Degrees(p.lonMinutes).c_str();
    }
  }
  return XmlText(document);
}

}  // namespace

// The shift is subtracted, which moves the position south and west: with 0.036 minutes, latitude
// 3340 becomes 3339.964. ED50 positions pass through unchanged.
GeoPosition ToLayerDatum(GeoPosition onChainDatum, LayerDatum datum) {
  if (datum == LayerDatum::Ed50)
    return onChainDatum;
  return {onChainDatum.latMinutes - kWgs84LatShiftMinutes,
          onChainDatum.lonMinutes - kWgs84LonShiftMinutes};
}

// The inverse of ToLayerDatum. Both must use the same constants with opposite signs, or a position
// taken there and back would drift.
GeoPosition FromLayerDatum(GeoPosition inDatum, LayerDatum datum) {
  if (datum == LayerDatum::Ed50)
    return inDatum;
  return {inDatum.latMinutes + kWgs84LatShiftMinutes, inDatum.lonMinutes + kWgs84LonShiftMinutes};
}

// These words are written to the output and also form the KML style ids. The empty result after
// the switch is reached only by a value outside the enumerators.
std::string_view PatternWord(Pattern pattern) {
  switch (pattern) {
    case Pattern::Red:
      return "red";
    case Pattern::Green:
      return "green";
    case Pattern::Purple:
      return "purple";
  }
  return {};
}

// The form must stay '#' and six hex digits, because KmlColour cuts the string by position.
std::string_view StrokeColour(Pattern pattern) {
  // The marks beside the dialog's reading fields (res/mark_*.xpm).
  switch (pattern) {
    case Pattern::Red:
      return "#ff0000";
    case Pattern::Green:
      return "#00ff00";
    case Pattern::Purple:
      return "#ff00ff";
  }
  return "#000000";
}

// Written as the kind in all three formats. The weak flag is kept apart from it, so a weak lane is
// still "lane".
std::string_view KindWord(LatticeLineKind kind) {
  switch (kind) {
    case LatticeLineKind::Lane:
      return "lane";
    case LatticeLineKind::ZoneBoundary:
      return "zone";
    case LatticeLineKind::BaselineExtension:
      return "extension";
  }
  return {};
}

// GeoJson leaves the switch and is written after it, so a format value outside the enumerators
// also gives GeoJSON rather than no result.
std::string LayerText(const std::vector<LatticeLine>& lines, ChainId chain, LayerFormat format,
                      LayerDatum datum) {
  switch (format) {
    case LayerFormat::Kml:
      return Kml(lines, chain, datum);
    case LayerFormat::Gpx:
      return Gpx(lines, chain, datum);
    case LayerFormat::GeoJson:
      break;
  }
  return GeoJson(lines, chain, datum);
}

}  // namespace skerrit::cli
