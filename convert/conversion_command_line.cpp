/*
 * Reads the command line in two passes: CLI11 fills in the paths, the flag and the thread count
 * directly, while the options with a form of their own are kept as text in OptionTexts and tested
 * afterwards. ReadCommandLine has AddOptions bind the variables, parses, and hands over to
 * TakeOptionTexts. Parsing and testing each give an exit status that ends the run, or nothing when
 * it goes on, and the first refusal ends the testing. After a refusal `options` may be partly
 * filled, so it is fit for use only when no status is returned.
 */
#include "convert/conversion_command_line.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "convert/correction_option.h"
#include "convert/help_text.h"
#include "convert/row_pipeline.h"
#include "datum/datum_shift.h"
#include "engine/chain.h"
#include "engine/error_ellipse.h"
#include "files/result.h"
#include "res/version.h"
#include "text/decimal.h"

namespace skerrit::convert {
namespace {

// Built from the limits themselves, so that the help and the refusal stay in step with them: "from
// 0.001 to 1". The decimals are fixed here, so a lower limit finer than a thousandth, or an upper
// one that is not whole, would be shown rounded.
std::string LaneSigmaRange() {
  return "from " + FormatFixed(kLowestLaneSigma, 3) + " to " + FormatFixed(kHighestLaneSigma, 0);
}

// The --lane-error value, read without the locale: the text is a decimal
// number from kLowestLaneSigma to kHighestLaneSigma, and nothing else.
files::Result<double> LaneSigmaOf(const std::string& text) {
  // Counts the characters read as a number. "0.05x" has five characters, of which four are taken,
  // so the comparison with the text's size refuses it.
  std::size_t taken = 0;
  const double sigma = ReadLeadingDecimal(text, &taken);
  // The range is tested as a negated "inside" and not as "outside", because a NaN makes both
  // comparisons false and would otherwise pass.
  if (taken == 0 || taken != text.size() ||
      !(sigma >= kLowestLaneSigma && sigma <= kHighestLaneSigma))
    return files::Failure{text + " is not a number " + LaneSigmaRange()};
  return sigma;
}

// The match is exact, so "GPX" in capitals is refused.
files::Result<OutputFormat> FormatOf(const std::string& text) {
  if (text == "gpx")
    return OutputFormat::Gpx;
  if (text == "csv")
    return OutputFormat::Csv;
  return files::Failure{text + " is neither csv nor gpx"};
}

// This settles the choice alone; whether the chosen shift can be set up is found out later by
// PrepareDatumShift.
files::Result<datum::DatumShift> DatumShiftOf(const std::string& text) {
  if (text == "fixed")
    return datum::DatumShift::Fixed;
  if (text == "proj")
    return datum::DatumShift::Proj;
  return files::Failure{text + " is neither fixed nor proj"};
}

// The message for a refused option, which points to the help.
int RefuseOption(std::string_view option, const std::string& reason) {
  std::cerr << "skerrit-convert: " << option << ": " << reason << " (see --help)\n";
  return kUsageOrInputError;
}

// The options' texts that are tested once CLI11 has read them all.
struct OptionTexts {
  // These defaults stand when an option is absent and go through the same tests as typed text.
  // laneError has no default text, because its absence is found by counting the option.
  std::string format = "csv";
  std::string laneError;
  std::string datumShift = "fixed";
  std::vector<std::string> corrections;
};

// CLI11 keeps references to the bound variables and writes to them while parsing, so `options` and
// `texts` must outlive the parse.
void AddOptions(CLI::App& app, ConversionOptions& options, OptionTexts& texts) {
  app.footer(std::string(kHelpDetails));
  app.set_version_flag("--version", std::string("skerrit-convert ") + kApplicationVersion);
  app.add_option("input", options.input, "CSV file to convert, or - for standard input")
      ->required();
  app.add_option("-o,--output", options.output,
                 "write to FILE (replaced only when complete) instead of standard output")
      ->type_name("FILE");
  app.add_option("--format", texts.format, "csv (default) or gpx")->type_name("csv|gpx");
  app.add_option("--lane-error", texts.laneError,
                 "reading error for the error ellipse, lanes (" + LaneSigmaRange() + "; default " +
                     FormatFixed(kDefaultLaneSigma, 2) + ")")
      ->type_name("SIGMA");
  app.add_option("--datum-shift", texts.datumShift,
                 "between the chains' ED50 and WGS84: the dialog's fixed offset (default) or "
                 "PROJ's transformation")
      ->type_name("fixed|proj");
  app.add_flag("--decimal-comma", options.decimalComma,
               "the CSV's decimal numbers with a comma, for spreadsheets under a Danish locale");
  app.add_option("--known", options.knownFile,
                 "correct the fixed errors by the known marks of FILE: chain, the readings noted "
                 "at each and its true position (lat/lon or wgs84_lat/wgs84_lon), as a CSV in "
                 "this input's form or GPX")
      ->type_name("FILE");
  // A vector option would otherwise take several values in a row. With one value expected,
  // "--correction 7B:red=0.1 input.csv" leaves input.csv to be the input, while TakeAll still
  // gathers the values of a repeated option in order.
  app.add_option("--correction", texts.corrections,
                 "a chain's constant corrections from a correction sheet, lanes added to the "
                 "readings typed where no known mark is near; repeatable, one per chain")
      ->type_name("CHAIN:red=L,green=L,purple=L")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // Stays in force when --jobs is absent. A typed number is held to 1 to kMostJobs during the
  // parse; the empty description keeps that range out of the help.
  options.jobs = DefaultJobs();
  app.add_option("--jobs", options.jobs,
                 "convert on N threads (default: the cores, at most " +
                     std::to_string(kDefaultJobsCap) + "); the output is the same for any N")
      ->type_name("N")
      ->check(CLI::Range(1, kMostJobs).description(""));
}

// Each --correction, one per chain.
std::optional<int> TakeCorrections(const std::vector<std::string>& texts,
                                   ConversionOptions& options) {
  // Chains are compared after parsing, when the case of their names no longer matters:
  // "7B:red=0.1" followed by "7b:green=0.2" is refused, and both patterns have to go into one
  // value.
  for (const std::string& text : texts) {
    files::Result<HandCorrection> correction = ParseCorrectionOption(text);
    if (!correction)
      return RefuseOption("--correction", correction.Reason());
    for (const HandCorrection& earlier : options.corrections) {
      if (earlier.chain == correction->chain)
        return RefuseOption("--correction", text + ": a second correction for " +
                                                std::string(ChainName(earlier.chain)));
    }
    options.corrections.push_back(*correction);
  }
  return std::nullopt;
}

// The texts tested, in the order of the help, into `options`.
std::optional<int> TakeOptionTexts(const CLI::App& app, const OptionTexts& texts,
                                   ConversionOptions& options) {
  const files::Result<OutputFormat> format = FormatOf(texts.format);
  if (!format)
    return RefuseOption("--format", format.Reason());
  options.format = *format;
  // When the option is absent, laneSigma keeps the default that `options` came with; the empty
  // laneError would be refused as no number.
  if (app.count("--lane-error") > 0) {
    const files::Result<double> sigma = LaneSigmaOf(texts.laneError);
    if (!sigma)
      return RefuseOption("--lane-error", sigma.Reason());
    options.laneSigma = *sigma;
  }
  const files::Result<datum::DatumShift> shift = DatumShiftOf(texts.datumShift);
  if (!shift)
    return RefuseOption("--datum-shift", shift.Reason());
  // Done before the shift is stored, so that a run that goes on has a shift already set up.
  if (const files::Result<void> prepared = datum::PrepareDatumShift(*shift); !prepared) {
    // Not a mistyped option but a missing piece of the installation.
    std::cerr << "skerrit-convert: --datum-shift " << texts.datumShift << ": " << prepared.Reason()
              << "\n";
    return kUsageOrInputError;
  }
  options.datumShift = *shift;
  // The known marks are read first, to the end: the input would find nothing.
  if (options.knownFile == "-" && options.input == "-")
    return RefuseOption("--known",
                        "standard input cannot be both the known marks and the input: "
                        "give one of them as a file");
  return TakeCorrections(texts.corrections, options);
}

}  // namespace

// Expects freshly made `options`: corrections are added to those already there, and an absent
// --lane-error, path or flag leaves the value as it came.
std::optional<int> ReadCommandLine(int argc, char** argv, ConversionOptions& options) {
  CLI::App app{std::string(kHelpDescription), "skerrit-convert"};
  OptionTexts texts;
  AddOptions(app, options, texts);
  if (const std::optional<int> status =
          cli::ParseCommandLine(app, argc, argv, "skerrit-convert", kUsageOrInputError))
    return *status;
  return TakeOptionTexts(app, texts, options);
}

}  // namespace skerrit::convert
