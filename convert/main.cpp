// skerrit-convert: converts a CSV file of Decca marks to positions and
// readings, row by row, with the dialog's rules.
#include <fcntl.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "convert/batch_conversion.h"
#include "convert/correction_option.h"
#include "convert/help_text.h"
#include "convert/row_pipeline.h"
#include "datum/datum_shift.h"
#include "engine/chain.h"
#include "engine/decimal.h"
#include "engine/error_ellipse.h"
#include "files/result.h"
#include "res/version.h"

namespace {

using skerrit::convert::OutputFormat;
using skerrit::files::Failure;
using skerrit::files::Result;

using skerrit::convert::kHighestLaneSigma;
using skerrit::convert::kLowestLaneSigma;

std::string LaneSigmaRange() {
  return "from " + skerrit::FormatFixed(kLowestLaneSigma, 3) + " to " +
         skerrit::FormatFixed(kHighestLaneSigma, 0);
}

// The --lane-error value, read without the locale: the text is a decimal
// number from kLowestLaneSigma to kHighestLaneSigma, and nothing else.
Result<double> LaneSigmaOf(const std::string& text) {
  std::size_t taken = 0;
  const double sigma = skerrit::ReadLeadingDecimal(text, &taken);
  if (taken == 0 || taken != text.size() ||
      !(sigma >= kLowestLaneSigma && sigma <= kHighestLaneSigma))
    return Failure{text + " is not a number " + LaneSigmaRange()};
  return sigma;
}

Result<OutputFormat> FormatOf(const std::string& text) {
  if (text == "gpx")
    return OutputFormat::Gpx;
  if (text == "csv")
    return OutputFormat::Csv;
  return Failure{text + " is neither csv nor gpx"};
}

Result<skerrit::datum::DatumShift> DatumShiftOf(const std::string& text) {
  if (text == "fixed")
    return skerrit::datum::DatumShift::Fixed;
  if (text == "proj")
    return skerrit::datum::DatumShift::Proj;
  return Failure{text + " is neither fixed nor proj"};
}

// The message for a refused option, which points to the help.
int RefuseOption(std::string_view option, const std::string& reason) {
  std::cerr << "skerrit-convert: " << option << ": " << reason << " (see --help)\n";
  return skerrit::convert::kUsageOrInputError;
}

// A standard descriptor that was closed (`>&-`) is opened on /dev/null before
// anything else is opened, or the next file opened would take its number: the
// output would go into the spooled input, a message into the output file. It
// is opened the other way round (standard input for writing, the others for
// reading), so that using it fails as it did while closed: a closed standard
// output still makes the write, and the run, fail.
bool ReserveStandardDescriptors() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
      continue;
    const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened != descriptor) {
      if (opened >= 0)
        close(opened);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!ReserveStandardDescriptors())
    return skerrit::convert::kUsageOrInputError;
  skerrit::convert::ConversionOptions options;

  CLI::App app{std::string(skerrit::convert::kHelpDescription), "skerrit-convert"};
  app.footer(std::string(skerrit::convert::kHelpDetails));
  app.set_version_flag("--version", std::string("skerrit-convert ") + skerrit::kApplicationVersion);
  app.add_option("input", options.input, "CSV file to convert, or - for standard input")
      ->required();
  app.add_option("-o,--output", options.output,
                 "write to FILE (replaced only when complete) instead of standard output")
      ->type_name("FILE");
  std::string format = "csv";
  app.add_option("--format", format, "csv (default) or gpx")->type_name("csv|gpx");
  std::string laneError;
  app.add_option("--lane-error", laneError,
                 "reading error for the error ellipse, lanes (" + LaneSigmaRange() + "; default " +
                     skerrit::FormatFixed(skerrit::kDefaultLaneSigma, 2) + ")")
      ->type_name("SIGMA");
  std::string datumShift = "fixed";
  app.add_option("--datum-shift", datumShift,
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
  std::vector<std::string> corrections;
  app.add_option("--correction", corrections,
                 "a chain's constant corrections from a correction sheet, lanes added to the "
                 "readings typed where no known mark is near; repeatable, one per chain")
      ->type_name("CHAIN:red=L,green=L,purple=L")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  options.jobs = skerrit::convert::DefaultJobs();
  app.add_option("--jobs", options.jobs,
                 "convert on N threads (default: the cores, at most " +
                     std::to_string(skerrit::convert::kDefaultJobsCap) +
                     "); the output is the same for any N")
      ->type_name("N")
      ->check(CLI::Range(1, skerrit::convert::kMostJobs).description(""));

  if (const std::optional<int> status = skerrit::cli::ParseCommandLine(
          app, argc, argv, "skerrit-convert", skerrit::convert::kUsageOrInputError))
    return *status;
  const Result<OutputFormat> chosenFormat = FormatOf(format);
  if (!chosenFormat)
    return RefuseOption("--format", chosenFormat.Reason());
  options.format = *chosenFormat;
  if (app.count("--lane-error") > 0) {
    const Result<double> sigma = LaneSigmaOf(laneError);
    if (!sigma)
      return RefuseOption("--lane-error", sigma.Reason());
    options.laneSigma = *sigma;
  }
  const Result<skerrit::datum::DatumShift> shift = DatumShiftOf(datumShift);
  if (!shift)
    return RefuseOption("--datum-shift", shift.Reason());
  if (const Result<void> prepared = skerrit::datum::PrepareDatumShift(*shift); !prepared) {
    // Not a mistyped option but a missing piece of the installation.
    std::cerr << "skerrit-convert: --datum-shift " << datumShift << ": " << prepared.Reason()
              << "\n";
    return skerrit::convert::kUsageOrInputError;
  }
  options.datumShift = *shift;
  for (const std::string& text : corrections) {
    Result<skerrit::HandCorrection> correction = skerrit::convert::ParseCorrectionOption(text);
    if (!correction)
      return RefuseOption("--correction", correction.Reason());
    for (const skerrit::HandCorrection& earlier : options.corrections) {
      if (earlier.chain == correction->chain)
        return RefuseOption("--correction", text + ": a second correction for " +
                                                std::string(skerrit::ChainName(earlier.chain)));
    }
    options.corrections.push_back(*correction);
  }
  return skerrit::convert::RunConversion(options, stderr);
}
