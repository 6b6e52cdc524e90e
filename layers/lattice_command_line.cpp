/*
 * Turns the arguments of skerrit-lattice into a LatticeRun, or into an exit status with one line
 * on standard error. CLI11 first gathers the options as plain texts; small parsers then turn each
 * text into a value or a Failure whose reason Refuse prints. The order matters: chain, format and
 * datum are settled first, because the patterns allowed and the default area depend on the chain,
 * and a given area is read in the chosen datum. The output path is passed on untested, to be tried
 * when the run opens it.
 */
#include "layers/lattice_command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "engine/chain.h"
#include "engine/pattern.h"
#include "files/result.h"
#include "layers/lattice_help_text.h"
#include "res/version.h"
#include "text/angle_text.h"
#include "text/decimal.h"
#include "text/field_rules.h"

namespace skerrit::layers {
namespace {

// Empty parts are kept: "a,,b" gives three parts, a trailing comma gives an empty last one, and an
// empty text gives one empty part. The result therefore has at least one element, and a stray
// comma shows up in the callers' tests instead of vanishing.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(text.substr(start, comma - start));
  parts.push_back(text.substr(start));
  return parts;
}

files::Result<ChainId> ChainOf(const std::string& text) {
  if (const std::optional<ChainId> chain = ChainFromNameAnyCase(text))
    return *chain;
  return files::Failure{text + " is none of 7B, 10B, 0A, 9B"};
}

// Takes words in the order typed and stops at the first bad one. The match is exact, so "Red" is
// refused although chain names are accepted in any case.
files::Result<std::vector<Pattern>> PatternsOf(const std::string& text, ChainId chain) {
  std::vector<Pattern> patterns;
  for (const std::string& word : Split(text)) {
    const auto named = std::find_if(kAllPatterns.begin(), kAllPatterns.end(),
                                    [&](Pattern p) { return PatternWord(p) == word; });
    if (named == kAllPatterns.end())
      return files::Failure{word + " is none of red, green, purple"};
    // Needs the chain already resolved; the same list can be good on one chain and refused on
    // another.
    if (*named == Pattern::Purple && !HasPurplePattern(chain))
      return files::Failure{"chain " + std::string(ChainName(chain)) + " has no purple pattern"};
    // A repeated word counts once, so "red,green,red" gives red and green.
    if (std::find(patterns.begin(), patterns.end(), *named) == patterns.end())
      patterns.push_back(*named);
  }
  return patterns;
}

// S,W,N,E as angle texts in the output's datum, each in the dialog's range;
// the region on the chain's datum.
files::Result<LatticeRegion> AreaOf(const std::string& text, LayerDatum datum) {
  const std::vector<std::string> parts = Split(text);
  // The comma separates the angles, so a decimal comma in one of them makes five parts and is
  // refused here.
  if (parts.size() != 4)
    return files::Failure{text + " is not four angles S,W,N,E"};
  double minutes[4];
  for (std::size_t i = 0; i < 4; ++i) {
    // The order S,W,N,E puts latitudes at indexes 0 and 2 and longitudes at 1 and 3.
    const bool latitude = i % 2 == 0;
    const CheckedText checked =
        ValidatedPosition(parts[i], latitude ? PositionKind::Latitude : PositionKind::Longitude);
    if (!checked.accepted)
      return files::Failure{parts[i] + ": " +
                            std::string(latitude ? kLatitudeWarning : kLongitudeWarning)};
    // Parses the text that the validation handed back, not the one typed, so the number belongs to
    // what was accepted.
    minutes[i] = ParseAngleText(checked.text);
  }
  // Equal limits are refused too, as the region would have no extent. The comparison is made in
  // the datum the user typed, before the shift.
  if (!(minutes[0] < minutes[2]) || !(minutes[1] < minutes[3]))
    return files::Failure{text + ": south must lie below north and west below east"};
  // Two opposite corners are enough, since the shift is the same everywhere. With the help's
  // figures, 55:40,10:30 in WGS84 is 3340 and 630 minutes and becomes 3340.036 and 630.076 on the
  // chain's datum.
  const GeoPosition southWest = FromLayerDatum({minutes[0], minutes[1]}, datum);
  const GeoPosition northEast = FromLayerDatum({minutes[2], minutes[3]}, datum);
  return LatticeRegion{southWest.latMinutes, southWest.lonMinutes, northEast.latMinutes,
                       northEast.lonMinutes};
}

files::Result<int> EveryOf(const std::string& text) {
  constexpr double kMostEvery = 1000.0;
  std::size_t taken = 0;
  const double every = ReadLeadingInteger(text, &taken);
  // The count of characters taken must equal the length, which refuses "5x" and an empty text. The
  // range is tested while the value is still a double, so a very long number is refused before the
  // cast to int could overflow.
  if (taken == 0 || taken != text.size() || !(every >= 1.0 && every <= kMostEvery))
    return files::Failure{text + " is not a whole number from 1 to 1000"};
  return static_cast<int>(every);
}

files::Result<LayerFormat> FormatOf(const std::string& text) {
  if (text == "geojson")
    return LayerFormat::GeoJson;
  if (text == "kml")
    return LayerFormat::Kml;
  if (text == "gpx")
    return LayerFormat::Gpx;
  return files::Failure{text + " is none of geojson, kml, gpx"};
}

files::Result<LayerDatum> DatumOf(const std::string& text) {
  if (text == "wgs84")
    return LayerDatum::Wgs84;
  if (text == "ed50")
    return LayerDatum::Ed50;
  return files::Failure{text + " is neither wgs84 nor ed50"};
}

// Returns the status as well as printing, so that a caller can refuse an option in a single return
// statement.
int Refuse(std::string_view option, const std::string& reason) {
  std::cerr << "skerrit-lattice: " << option << ": " << reason << " (see --help)\n";
  return kUsageOrOutputError;
}

// The options' texts that are tested once CLI11 has read them all.
struct OptionTexts {
  // Format and datum carry their defaults as texts and so pass through the same parsers as typed
  // values. Patterns, area and every stay empty when left out; TakeLines asks CLI11 whether they
  // were given.
  std::string chain, patterns, area, every, format = "geojson", datum = "wgs84";
};

// CLI11 keeps references to these strings and fills them during parsing, so both must outlive the
// parse; ReadCommandLine holds the texts and its caller the output.
void AddOptions(CLI::App& app, OptionTexts& texts, std::string& output) {
  app.footer(std::string(kLatticeHelpDetails));
  app.set_version_flag("--version", std::string("skerrit-lattice ") + kApplicationVersion);
  app.add_option("--chain", texts.chain, "chain: 7B, 10B, 0A or 9B")
      ->required()
      ->type_name("CHAIN");
  app.add_option("--patterns", texts.patterns,
                 "patterns to draw (default red,green,purple; red,green on 0A)")
      ->type_name("LIST");
  app.add_option("--area", texts.area,
                 "area: south, west, north, east as angle texts (default: the chain's area)")
      ->type_name("S,W,N,E");
  app.add_option("--every", texts.every, "every N-th lane line (default 1); zone boundaries always")
      ->type_name("N");
  app.add_option("--format", texts.format, "geojson (default), kml or gpx")
      ->type_name("geojson|kml|gpx");
  app.add_option("--datum", texts.datum,
                 "wgs84 (default: after the dialog's shift) or ed50 (the chain's own)")
      ->type_name("wgs84|ed50");
  app.add_option("-o,--output", output,
                 "write to FILE (replaced only when complete) instead of standard output")
      ->type_name("FILE");
}

// The chain, the format and the datum, which the other options depend on.
std::optional<int> TakeLayer(const OptionTexts& texts, LatticeRun& run) {
  // The order here also decides which option is named when several are wrong: the first failure
  // ends the reading.
  const files::Result<ChainId> chain = ChainOf(texts.chain);
  if (!chain)
    return Refuse("--chain", chain.Reason());
  run.chain = *chain;
  const files::Result<LayerFormat> format = FormatOf(texts.format);
  if (!format)
    return Refuse("--format", format.Reason());
  run.format = *format;
  const files::Result<LayerDatum> datum = DatumOf(texts.datum);
  if (!datum)
    return Refuse("--datum", datum.Reason());
  run.datum = *datum;
  // A KML or GPX reader takes every position as WGS84, whatever it is told.
  if (run.datum == LayerDatum::Ed50 && run.format != LayerFormat::GeoJson)
    return Refuse("--datum",
                  "ed50 is for geojson only: " + texts.format + " is WGS84 by definition");
  return std::nullopt;
}

// The lines drawn and where: the patterns, every how many lanes, the area.
std::optional<int> TakeLines(const CLI::App& app, const OptionTexts& texts, LatticeRun& run) {
  // Asks whether the option was given, not whether its text is empty, so that an explicitly empty
  // list is tested like any other.
  if (app.count("--patterns") > 0) {
    const files::Result<std::vector<Pattern>> patterns = PatternsOf(texts.patterns, run.chain);
    if (!patterns)
      return Refuse("--patterns", patterns.Reason());
    run.options.patterns = *patterns;
  } else if (!HasPurplePattern(run.chain)) {
    // Only a chain without purple needs its own default; otherwise the patterns preset in
    // LatticeOptions stay.
    run.options.patterns = {Pattern::Red, Pattern::Green};
  }
  if (app.count("--every") > 0) {
    const files::Result<int> every = EveryOf(texts.every);
    if (!every)
      return Refuse("--every", every.Reason());
    run.options.every = *every;
  }
  // The chain's own area is already on the chain's datum and is not shifted, unlike a typed area,
  // which AreaOf converts before it replaces this one.
  run.region = *ChainArea(run.chain);
  if (app.count("--area") > 0) {
    const files::Result<LatticeRegion> area = AreaOf(texts.area, run.datum);
    if (!area)
      return Refuse("--area", area.Reason());
    run.region = *area;
  }
  return std::nullopt;
}

}  // namespace

// On a refusal `run` may be partly filled, so it is to be used only when nothing is returned.
std::optional<int> ReadCommandLine(int argc, char** argv, LatticeRun& run) {
  CLI::App app{std::string(kLatticeHelpDescription), "skerrit-lattice"};
  OptionTexts texts;
  AddOptions(app, texts, run.output);
  if (const std::optional<int> status =
          cli::ParseCommandLine(app, argc, argv, "skerrit-lattice", kUsageOrOutputError))
    return *status;
  if (const std::optional<int> status = TakeLayer(texts, run))
    return status;
  return TakeLines(app, texts, run);
}

}  // namespace skerrit::layers
