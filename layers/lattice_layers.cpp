/*
 * Builds the whole text of a layer in memory from lattice lines computed on the chain's datum.
 * LayerText picks one of three writers: GeoJson joins strings by hand, while Kml and Gpx drive an
 * XmlText builder. The writers share the word, colour and label helpers, so a line is described
 * alike in each format, and each vertex passes through ToLayerDatum just before it is printed.
 * FromLayerDatum is the way back, used by the command line for a typed area. Nothing here refuses
 * a combination of format and datum; the command line does that beforehand.
 */
#include "layers/lattice_layers.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "datum/fixed_shift.h"
#include "engine/units.h"
#include "layers/xml_text.h"
#include "palette/pattern_colours.h"
#include "text/decimal.h"
#include "text/lattice_label.h"
#include "text/pattern_words.h"

namespace skerrit::layers {
namespace {

constexpr int kDegreeDecimals = 6;  // about 0.1 m

// Takes minutes of arc, the unit of GeoPosition: 3345 minutes are 55.75 degrees, written with six
// decimals.
std::string Degrees(double minutes) {
  return FormatFixed(minutes / kMinutesPerDegree, kDegreeDecimals);
}

// A line's width on the chart, in pixels: zone boundaries and extensions
// heavier, as the charts drew them.
std::string_view Width(LatticeLineKind kind) {
  // Kept as text because it goes unchanged into a JSON number and an XML element.
  return kind == LatticeLineKind::Lane ? "1" : "2.5";
}

std::string LayerName(ChainId chain) {
  return "Decca " + std::string(ChainName(chain));
}

// The names are plain ASCII and digits; a quote or backslash never occurs,
// but a JSON string is escaped all the same.
std::string JsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// With no lines the result is still a complete collection, with an empty features array.
std::string GeoJson(const std::vector<LatticeLine>& lines, ChainId chain, LayerDatum datum) {
  std::string out = "{\"type\":\"FeatureCollection\",\"name\":" + JsonString(LayerName(chain));
  // RFC 7946 knows WGS84 only; GDAL and QGIS still read the named CRS of the
  // GeoJSON before it, so that ED50 positions are not taken for WGS84 ones.
  if (datum == LayerDatum::Ed50)
    out += ",\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"urn:ogc:def:crs:EPSG::4230\"}}";
  out += ",\"features\":[\n";
  bool first = true;
  for (const LatticeLine& line : lines) {
    // The separator goes before each feature but the first, because JSON allows no comma after the
    // last one.
    out += first ? "" : ",\n";
    first = false;
    // The lane number is a JSON number as it is written: whole where it is.
    const LineWords words = LineWordsOf(line);
    // Zone and label are quoted but lane is not, so words.lane must be a valid JSON number for
    // each kind of line, zone boundaries and extensions included.
    out += "{\"type\":\"Feature\",\"properties\":{\"pattern\":" +
           JsonString(PatternWord(line.pattern)) + ",\"kind\":" + JsonString(KindWord(line.kind)) +
           ",\"zone\":" + JsonString(words.zone) + ",\"lane\":" + words.lane +
           ",\"label\":" + JsonString(LatticeLabel(words)) +
           ",\"weak\":" + (line.weak ? "true" : "false") +
           ",\"stroke\":" + JsonString(StrokeColour(line.pattern)) +
           ",\"stroke-width\":" + std::string(Width(line.kind)) +
           "},\"geometry\":{\"type\":\"LineString\",\"coordinates\":[";
    for (std::size_t i = 0; i < line.points.size(); ++i) {
      const GeoPosition p = ToLayerDatum(line.points[i], datum);
      out += i == 0 ? "[" : ",[";
      // GeoJSON puts longitude first; swapped, the lines would land in another part of the world.
      out += Degrees(p.lonMinutes);
      out += ',';
      out += Degrees(p.latMinutes);
      out += ']';
    }
    out += "]}}";
  }
  return out + "\n]}\n";
}

// KML's colours are aabbggrr.
std::string KmlColour(Pattern pattern, bool faint) {
  // Drops the "#" and reverses the three byte pairs behind the opacity: "#112233" becomes
  // "ff332211", or "80332211" when faint, which is about half transparent.
  const std::string rgb = StrokeColour(pattern).substr(1);
  return std::string(faint ? "80" : "ff") + std::string(rgb.substr(4, 2)) +
         std::string(rgb.substr(2, 2)) + std::string(rgb.substr(0, 2));
}

// Gives identifiers such as "red-zone". StyleUrl builds its reference from the same function, so a
// placemark and its style cannot drift apart in spelling.
std::string StyleId(Pattern pattern, std::string_view what) {
  return std::string(PatternWord(pattern)) + "-" + std::string(what);
}

std::string StyleUrl(Pattern pattern, std::string_view what) {
  std::string url = "#";
  url += StyleId(pattern, what);
  return url;
}

// Writes "lon,lat" pairs with a space between them and no space inside a pair, since KML reads a
// space as the end of a position. A single point gives one pair, which is how the label placemarks
// use it.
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

void AddData(XmlText& xml, std::string_view name, std::string_view value) {
  xml.Open("Data", {{"name", name}});
  xml.Leaf("value", value);
  xml.Close();
}

std::string Kml(const std::vector<LatticeLine>& lines, ChainId chain, LayerDatum datum) {
  XmlText xml;
  xml.Open("kml", {{"xmlns", "http://www.opengis.net/kml/2.2"}});
  xml.Open("Document");
  xml.Leaf("name", LayerName(chain));

  // Collects the patterns that really occur, in order of first appearance, so no folder or style
  // is made for a pattern without lines.
  std::vector<Pattern> patterns;
  for (const LatticeLine& line : lines)
    if (std::find(patterns.begin(), patterns.end(), line.pattern) == patterns.end())
      patterns.push_back(line.pattern);
  for (const Pattern pattern : patterns) {
    const auto lineStyle = [&](std::string_view what, std::string_view width, bool faint) {
      xml.Open("Style", {{"id", StyleId(pattern, what)}});
      xml.Open("LineStyle");
      xml.Leaf("color", KmlColour(pattern, faint));
      xml.Leaf("width", width);
      xml.Close();
      xml.Close();
    };
    lineStyle("lane", Width(LatticeLineKind::Lane), false);
    // A weak line has a normal lane's width and differs by its opacity alone.
    lineStyle("weak", Width(LatticeLineKind::Lane), true);
    lineStyle("zone", Width(LatticeLineKind::ZoneBoundary), false);
    lineStyle("extension", Width(LatticeLineKind::BaselineExtension), false);
    // A label without an icon.
    xml.Open("Style", {{"id", StyleId(pattern, "label")}});
    xml.Open("IconStyle");
    // Scale 0 hides the pushpin that viewers would otherwise draw at the label's point.
    xml.Leaf("scale", "0");
    xml.Close();
    xml.Open("LabelStyle");
    xml.Leaf("color", KmlColour(pattern, false));
    xml.Close();
    xml.Close();
  }

  for (const Pattern pattern : patterns) {
    xml.Open("Folder");
    xml.Leaf("name", std::string(ChainName(chain)) + " " + std::string(PatternWord(pattern)));
    // Goes through all lines again for each pattern, which groups them into folders whatever their
    // order and keeps that order within a folder.
    for (const LatticeLine& line : lines) {
      if (line.pattern != pattern)
        continue;
      const LineWords words = LineWordsOf(line);
      const std::string label = LatticeLabel(words);
      // The kind is tested before weakness, so a weak zone boundary keeps the "zone" style and
      // tells of its weakness only in the data below.
      const std::string_view style = line.kind == LatticeLineKind::ZoneBoundary        ? "zone"
                                     : line.kind == LatticeLineKind::BaselineExtension ? "extension"
                                     : line.weak                                       ? "weak"
                                                                                       : "lane";
      xml.Open("Placemark");
      xml.Leaf("name", label);
      xml.Leaf("styleUrl", StyleUrl(pattern, style));
      xml.Open("ExtendedData");
      AddData(xml, "pattern", PatternWord(line.pattern));
      AddData(xml, "kind", KindWord(line.kind));
      AddData(xml, "zone", words.zone);
      AddData(xml, "lane", words.lane);
      AddData(xml, "weak", line.weak ? "true" : "false");
      xml.Close();
      xml.Open("LineString");
      // Makes the line follow the ground, so that long segments do not cut beneath the terrain.
      xml.Leaf("tessellate", "1");
      xml.Leaf("coordinates", KmlCoordinates(line.points, datum));
      xml.Close();
      xml.Close();

      // The lane number where the line is, at its middle vertex.
      xml.Open("Placemark");
      xml.Leaf("name", label);
      xml.Leaf("styleUrl", StyleUrl(pattern, "label"));
      xml.Open("Point");
      // For 5 points this is index 2, for 2 points index 1. The line must have at least one point.
      xml.Leaf("coordinates", KmlCoordinates({line.points[line.points.size() / 2]}, datum));
      xml.Close();
      xml.Close();
    }
    xml.Close();
  }
  // Document and kml are still open at this point, so ending them is left to Finish. The builder
  // is given up and not used again.
  return std::move(xml).Finish();
}

// Routes stand one after another in the order of the lines, as GPX has no folders; the pattern is
// therefore part of each name.
std::string Gpx(const std::vector<LatticeLine>& lines, ChainId chain, LayerDatum datum) {
  XmlText xml;
  xml.Open("gpx", {{"version", "1.1"},
                   {"creator", "skerrit-lattice"},
                   {"xmlns", "http://www.topografix.com/GPX/1/1"}});
  xml.Open("metadata");
  xml.Leaf("name", LayerName(chain));
  xml.Close();
  for (const LatticeLine& line : lines) {
    xml.Open("rte");
    const std::string pattern(PatternWord(line.pattern));
    xml.Leaf("name", pattern + " " + LatticeLabel(line));
    // Weakness is told in this description, since a GPX route carries no line style of its own.
    xml.Leaf("desc", LayerName(chain) + " " + pattern + " " + std::string(KindWord(line.kind)) +
                         (line.weak ? ", weak crossing" : ""));
    xml.Leaf("type", KindWord(line.kind));
    for (const GeoPosition onChain : line.points) {
      const GeoPosition p = ToLayerDatum(onChain, datum);
      // Latitude and longitude are named attributes here, so their order does not matter as it
      // does in the other two formats.
      xml.Empty("rtept", {{"lat", Degrees(p.latMinutes)}, {"lon", Degrees(p.lonMinutes)}});
    }
    xml.Close();
  }
  return std::move(xml).Finish();
}

}  // namespace

// An ED50 layer keeps the engine's positions untouched. For WGS84 this must stay the inverse of
// FromLayerDatum, or a typed area and the lines drawn in it would no longer match.
GeoPosition ToLayerDatum(GeoPosition onChainDatum, LayerDatum datum) {
  if (datum == LayerDatum::Ed50)
    return onChainDatum;
  return datum::FixedShifted(onChainDatum, datum::ShiftWay::ToWgs84);
}

GeoPosition FromLayerDatum(GeoPosition inDatum, LayerDatum datum) {
  if (datum == LayerDatum::Ed50)
    return inDatum;
  return datum::FixedShifted(inDatum, datum::ShiftWay::FromWgs84);
}

// An unknown pattern gives an empty word. These words are also what --patterns is compared with,
// so changing one changes the command line too.
std::string_view PatternWord(Pattern pattern) {
  const std::optional<PatternWords> words = WordsOf(pattern);
  return words ? words->word : std::string_view{};
}

std::string StrokeColour(Pattern pattern) {
  const Rgb colour = ColourOf(pattern).value_or(Rgb{});
  // Exactly room for "#", six hex digits and the closing zero. KmlColour cuts this text by
  // position, so its form must stay.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

// The switch has no default, so compilers can warn when a new kind is left out; the return after
// it serves values outside the enum.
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

std::string LayerText(const std::vector<LatticeLine>& lines, ChainId chain, LayerFormat format,
                      LayerDatum datum) {
  switch (format) {
    case LayerFormat::Kml:
      return Kml(lines, chain, datum);
    case LayerFormat::Gpx:
      return Gpx(lines, chain, datum);
    // Leaves the switch so that the function ends in a return on every path, with GeoJSON as the
    // fallback.
    case LayerFormat::GeoJson:
      break;
  }
  return GeoJson(lines, chain, datum);
}

}  // namespace skerrit::layers
