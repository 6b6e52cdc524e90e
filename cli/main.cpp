// skerrit-convert: converts a CSV file of Decca marks to positions and
// readings, row by row, with the dialog's rules.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "cli/batch_conversion.h"
#include "cli/help_text.h"

// Turns the command line into a ConversionOptions and makes RunConversion's status the exit
// status. CLI11 writes the input and output straight into the options; the format is held as text
// and checked after parsing, so a wrong value gets its own message. A usage error prints one line
// to stderr and returns before RunConversion is called.
int main(int argc, char** argv) {
  using skerrit::cli::OutputFormat;
  skerrit::cli::ConversionOptions options;

  CLI::App app{std::string(skerrit::cli::kHelpDescription), "skerrit-convert"};
  app.footer(std::string(skerrit::cli::kHelpDetails));
  app.set_version_flag("--version", "skerrit-convert " SKERRIT_VERSION);
  app.add_option("input", options.input, "CSV file to convert, or - for standard input")
      ->required();
  app.add_option("-o,--output", options.output,
                 "write to FILE (replaced only when complete) instead of standard output")
      ->type_name("FILE");
  std::string format = "csv";
  app.add_option("--format", format, "csv (default) or gpx")->type_name("csv|gpx");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
      return app.exit(error);  // --help or --version
    std::string message = error.what();
    // Trailing newlines would push the "(see --help)" hint onto a second line, so they are
    // stripped before the message is joined up.
    while (!message.empty() && message.back() == '\n')
      message.pop_back();
    std::cerr << "skerrit-convert: " << message << " (see --help)\n";
    return skerrit::cli::kUsageOrInputError;
  }
  if (format == "gpx") {
    options.format = OutputFormat::Gpx;
  } else if (format != "csv") {
    std::cerr << "skerrit-convert: --format: " << format
              << " is neither csv nor gpx (see --help)\n";
    return skerrit::cli::kUsageOrInputError;
  }
  return skerrit::cli::RunConversion(options, stderr);
}
