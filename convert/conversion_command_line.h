// The command line of skerrit-convert: its options with their help, read and
// tested into the ConversionOptions of a run (convert/batch_conversion.h).
#pragma once

#include <optional>

#include "convert/batch_conversion.h"

namespace skerrit::convert {

// Reads `argv` into `options`, and sets up the datum shift chosen on the
// calling thread (PrepareDatumShift). None when the run goes on; else its
// exit status: kAllConverted once --help or --version is printed,
// kUsageOrInputError once a line "skerrit-convert: ..." on standard error
// says what is wrong (a refused option, PROJ missing a piece).
std::optional<int> ReadCommandLine(int argc, char** argv, ConversionOptions& options);

}  // namespace skerrit::convert
