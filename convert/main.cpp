// skerrit-convert: converts a CSV file of Decca marks to positions and
// readings, row by row, with the dialog's rules.
#include <cstdio>
#include <optional>

#include "convert/batch_conversion.h"
#include "convert/conversion_command_line.h"
#include "convert/standard_descriptors.h"

int main(int argc, char** argv) {
  if (!skerrit::convert::ReserveStandardDescriptors())
    return skerrit::convert::kUsageOrInputError;
  skerrit::convert::ConversionOptions options;
  if (const std::optional<int> status = skerrit::convert::ReadCommandLine(argc, argv, options))
    return *status;
  return skerrit::convert::RunConversion(options, stderr);
}
