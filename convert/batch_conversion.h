// One run of the converter: the input read row by row, the rows converted in
// blocks on one thread or several and written in input order, and the exit
// status.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "datum/datum_shift.h"
#include "engine/calibration.h"
#include "engine/error_ellipse.h"

namespace skerrit::convert {

enum class OutputFormat { Csv, Gpx };

// The reading errors taken for the ellipse, lanes. Beyond a whole lane there
// is no lane to stand behind; below a thousandth, finer than any receiver
// read, the square is lost to rounding and the ellipse's direction with it.
inline constexpr double kLowestLaneSigma = 0.001;
inline constexpr double kHighestLaneSigma = 1.0;

struct ConversionOptions {
  std::string input;   // a path, or "-" for standard input
  std::string output;  // a path, or empty or "-" for standard output
  OutputFormat format = OutputFormat::Csv;
  double laneSigma = kDefaultLaneSigma;  // reading error for the ellipse, lanes (see above)
  datum::DatumShift datumShift = datum::DatumShift::Fixed;  // between the chains' datum and WGS84
  int jobs = 1;  // threads that convert rows; the output is the same for any number
  // The CSV output's decimal numbers with a comma for the point, as
  // spreadsheets under a Danish locale read them.
  bool decimalComma = false;
  // Known marks (a file of marks, or empty for none) and hand corrections,
  // which correct the fixed errors of the readings (convert/calibration_setup.h).
  std::string knownFile;
  std::vector<HandCorrection> corrections;
};

// Exit statuses.
inline constexpr int kAllConverted = 0;
inline constexpr int kSomeRowsFailed = 1;  // or some are to check
inline constexpr int kUsageOrInputError = 2;

// Converts the whole input. Messages go to `errors`, one line each, naming
// the input or output file. A run that ends in kUsageOrInputError leaves no
// output file behind (an existing one is left as it was).
int RunConversion(const ConversionOptions& options, std::FILE* errors);

// The warning for a row with more non-empty fields than the header has names.
inline constexpr std::string_view kExtraFieldsWarning = "Rækken har flere felter end overskriften";

}  // namespace skerrit::convert
