// skerrit-lattice: writes a chain's lattice lines as a GeoJSON, KML or GPX
// layer for chart software.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "engine/chain.h"
#include "engine/decimal.h"
#include "engine/lattice_lines.h"
#include "engine/prepared_chain.h"
#include "files/output_file.h"
#include "files/result.h"
#include "layers/lattice_help_text.h"
#include "layers/lattice_layers.h"
#include "res/version.h"
#include "text/angle_text.h"
#include "text/field_rules.h"

namespace {

using skerrit::files::Failure;
using skerrit::files::Result;
using skerrit::layers::LayerDatum;
using skerrit::layers::LayerFormat;

constexpr int kWritten = 0;
constexpr int kUsageOrOutputError = 2;

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(text.substr(start, comma - start));
  parts.push_back(text.substr(start));
  return parts;
}

Result<skerrit::ChainId> ChainOf(const std::string& text) {
  if (const std::optional<skerrit::ChainId> chain = skerrit::ChainFromNameAnyCase(text))
    return *chain;
  return Failure{text + " is none of 7B, 10B, 0A, 9B"};
}

Result<std::vector<skerrit::Pattern>> PatternsOf(const std::string& text, skerrit::ChainId chain) {
  std::vector<skerrit::Pattern> patterns;
  for (const std::string& word : Split(text)) {
    const auto named =
        std::find_if(skerrit::kAllPatterns.begin(), skerrit::kAllPatterns.end(),
                     [&](skerrit::Pattern p) { return skerrit::layers::PatternWord(p) == word; });
    if (named == skerrit::kAllPatterns.end())
      return Failure{word + " is none of red, green, purple"};
    if (*named == skerrit::Pattern::Purple && !skerrit::HasPurplePattern(chain))
      return Failure{"chain " + std::string(skerrit::ChainName(chain)) + " has no purple pattern"};
    if (std::find(patterns.begin(), patterns.end(), *named) == patterns.end())
      patterns.push_back(*named);
  }
  return patterns;
}

// S,W,N,E as angle texts in the output's datum, each in the dialog's range;
// the region on the chain's datum.
Result<skerrit::LatticeRegion> AreaOf(const std::string& text, LayerDatum datum) {
  const std::vector<std::string> parts = Split(text);
  if (parts.size() != 4)
    return Failure{text + " is not four angles S,W,N,E"};
  double minutes[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const bool latitude = i % 2 == 0;
    const skerrit::CheckedText checked = skerrit::ValidatedPosition(
        parts[i], latitude ? skerrit::PositionKind::Latitude : skerrit::PositionKind::Longitude);
    if (!checked.accepted)
      return Failure{
          parts[i] + ": " +
          std::string(latitude ? skerrit::kLatitudeWarning : skerrit::kLongitudeWarning)};
    minutes[i] = skerrit::ParseAngleText(checked.text);
  }
  if (!(minutes[0] < minutes[2]) || !(minutes[1] < minutes[3]))
    return Failure{text + ": south must lie below north and west below east"};
  const skerrit::GeoPosition southWest =
      skerrit::layers::FromLayerDatum({minutes[0], minutes[1]}, datum);
  const skerrit::GeoPosition northEast =
      skerrit::layers::FromLayerDatum({minutes[2], minutes[3]}, datum);
  return skerrit::LatticeRegion{southWest.latMinutes, southWest.lonMinutes, northEast.latMinutes,
                                northEast.lonMinutes};
}

Result<int> EveryOf(const std::string& text) {
  constexpr double kMostEvery = 1000.0;
  std::size_t taken = 0;
  const double every = skerrit::ReadLeadingInteger(text, &taken);
  if (taken == 0 || taken != text.size() || !(every >= 1.0 && every <= kMostEvery))
    return Failure{text + " is not a whole number from 1 to 1000"};
  return static_cast<int>(every);
}

Result<LayerFormat> FormatOf(const std::string& text) {
  if (text == "geojson")
    return LayerFormat::GeoJson;
  if (text == "kml")
    return LayerFormat::Kml;
  if (text == "gpx")
    return LayerFormat::Gpx;
  return Failure{text + " is none of geojson, kml, gpx"};
}

Result<LayerDatum> DatumOf(const std::string& text) {
  if (text == "wgs84")
    return LayerDatum::Wgs84;
  if (text == "ed50")
    return LayerDatum::Ed50;
  return Failure{text + " is neither wgs84 nor ed50"};
}

int Refuse(std::string_view option, const std::string& reason) {
  std::cerr << "skerrit-lattice: " << option << ": " << reason << " (see --help)\n";
  return kUsageOrOutputError;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{std::string(skerrit::layers::kLatticeHelpDescription), "skerrit-lattice"};
  app.footer(std::string(skerrit::layers::kLatticeHelpDetails));
  app.set_version_flag("--version", std::string("skerrit-lattice ") + skerrit::kApplicationVersion);
  std::string chainText, patternsText, areaText, everyText, format = "geojson", datumText = "wgs84",
                                                            output;
  app.add_option("--chain", chainText, "chain: 7B, 10B, 0A or 9B")->required()->type_name("CHAIN");
  app.add_option("--patterns", patternsText,
                 "patterns to draw (default red,green,purple; red,green on 0A)")
      ->type_name("LIST");
  app.add_option("--area", areaText,
                 "area: south, west, north, east as angle texts (default: the chain's area)")
      ->type_name("S,W,N,E");
  app.add_option("--every", everyText, "every N-th lane line (default 1); zone boundaries always")
      ->type_name("N");
  app.add_option("--format", format, "geojson (default), kml or gpx")->type_name("geojson|kml|gpx");
  app.add_option("--datum", datumText,
                 "wgs84 (default: after the dialog's shift) or ed50 (the chain's own)")
      ->type_name("wgs84|ed50");
  app.add_option("-o,--output", output,
                 "write to FILE (replaced only when complete) instead of standard output")
      ->type_name("FILE");

  if (const std::optional<int> status =
          skerrit::cli::ParseCommandLine(app, argc, argv, "skerrit-lattice", kUsageOrOutputError))
    return *status;

  const Result<skerrit::ChainId> chain = ChainOf(chainText);
  if (!chain)
    return Refuse("--chain", chain.Reason());
  const Result<LayerFormat> chosenFormat = FormatOf(format);
  if (!chosenFormat)
    return Refuse("--format", chosenFormat.Reason());
  const Result<LayerDatum> datum = DatumOf(datumText);
  if (!datum)
    return Refuse("--datum", datum.Reason());
  // A KML or GPX reader takes every position as WGS84, whatever it is told.
  if (*datum == LayerDatum::Ed50 && *chosenFormat != LayerFormat::GeoJson)
    return Refuse("--datum", "ed50 is for geojson only: " + format + " is WGS84 by definition");

  skerrit::LatticeOptions options;
  if (app.count("--patterns") > 0) {
    const Result<std::vector<skerrit::Pattern>> patterns = PatternsOf(patternsText, *chain);
    if (!patterns)
      return Refuse("--patterns", patterns.Reason());
    options.patterns = *patterns;
  } else if (!skerrit::HasPurplePattern(*chain)) {
    options.patterns = {skerrit::Pattern::Red, skerrit::Pattern::Green};
  }
  if (app.count("--every") > 0) {
    const Result<int> every = EveryOf(everyText);
    if (!every)
      return Refuse("--every", every.Reason());
    options.every = *every;
  }
  skerrit::LatticeRegion region = *skerrit::ChainArea(*chain);
  if (app.count("--area") > 0) {
    const Result<skerrit::LatticeRegion> area = AreaOf(areaText, *datum);
    if (!area)
      return Refuse("--area", area.Reason());
    region = *area;
  }

  // The output is opened first, so that a file that cannot be written is
  // named before any work is done.
  skerrit::files::OutputFile file;
  const std::string outputName = output.empty() || output == "-" ? "standard output" : output;
  if (const Result<void> opened = file.Open(output); !opened) {
    std::cerr << "skerrit-lattice: " << outputName << ": " << opened.Reason() << "\n";
    return kUsageOrOutputError;
  }
  const std::vector<skerrit::LatticeLine> lines =
      skerrit::LatticeLines(*skerrit::PrepareChain(*chain), region, options);
  const std::string text = skerrit::layers::LayerText(lines, *chain, *chosenFormat, *datum);
  std::fwrite(text.data(), 1, text.size(), file.Stream());
  if (const Result<void> committed = file.Commit(); !committed) {
    std::cerr << "skerrit-lattice: " << outputName << ": " << committed.Reason() << "\n";
    return kUsageOrOutputError;
  }
  return kWritten;
}
