#include "convert/row_conversion.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "convert/wgs84_position.h"
#include "engine/calculation.h"
#include "engine/chain.h"
#include "engine/pattern.h"
#include "files/result.h"
#include "marks/row_calculation.h"
#include "text/angle_text.h"
#include "text/correction_text.h"
#include "text/decimal.h"
#include "text/field_rules.h"
#include "text/lane_reading.h"
#include "text/pattern_words.h"
#include "text/reading_text.h"
#include "text/slip_text.h"

namespace skerrit::convert {
namespace {

constexpr int kResidualDecimals = 2;
constexpr int kOtherKmDecimals = 1;
constexpr int kKnownKmDecimals = 1;
constexpr std::string_view kNoteSeparator = "; ";

// A half turn: the axis of an ellipse at 179.6 degrees is the one at 0.
constexpr std::string_view kHalfTurnDegrees = "180";

// `value` with `decimals` decimals into `out`, never with a sign before a
// figure that is all zeros: a residual of -0.004 lanes is "0.00".
void WriteRounded(double value, int decimals, std::string& out) {
  char text[kLongestFixed];
  const char* begin = text;
  const char* end = nullptr;
  // Whole numbers well inside a double's integers: the nearest, ties to even,
  // as FormatFixed rounds them.
  if (decimals == 0 && std::fabs(value) < 1e15) {
    const auto whole = static_cast<long long>(std::nearbyint(value));
    end = std::to_chars(text, text + sizeof text, whole).ptr;
  } else {
    end = WriteFixed(value, decimals, text);
    if (*begin == '-' &&
        std::string_view(begin + 1, end).find_first_not_of("0.") == std::string_view::npos)
      ++begin;
  }
  out.assign(begin, end);
}

void WriteEllipse(const ErrorEllipse& ellipse, RowResult& result) {
  WriteRounded(ellipse.semiMajorMetres, 0, result.errorMetres);
  WriteRounded(ellipse.semiMinorMetres, 0, result.errorMinorMetres);
  WriteRounded(ellipse.majorAzimuthDegrees, 0, result.errorAzimuth);
  if (result.errorAzimuth == kHalfTurnDegrees)
    result.errorAzimuth = "0";
  WriteRounded(ellipse.crossingAngleDegrees, 0, result.crossingAngle);
}

// How good the position is: its ellipse, the residual of a third reading,
// the other crossing of two.
void WriteQuality(const CalculationResult& calculation, RowResult& result) {
  if (calculation.ellipse)
    WriteEllipse(*calculation.ellipse, result);
  if (calculation.residualLanes)
    WriteRounded(*calculation.residualLanes, kResidualDecimals, result.residual);
  if (calculation.other) {
    result.otherLat = FormatAngleText(calculation.other->position.latMinutes);
    result.otherLon = FormatAngleText(calculation.other->position.lonMinutes);
    WriteRounded(calculation.other->distanceKm, kOtherKmDecimals, result.otherKm);
  }
}

// The correction applied at the position, to the readings typed for a fix
// and to all the chain's for a position's readings.
void WriteCorrection(const marks::RowCalculation& row, RowResult& result) {
  if (!row.result.correction || !row.result.correction->applies)
    return;
  const CorrectionAt& correction = *row.result.correction;
  const auto [red, green, purple] = row.corrected;
  // A pattern that nothing corrects here stays empty.
  if (red && correction.red)
    result.correctionRed = SignedLanesText(*correction.red);
  if (green && correction.green)
    result.correctionGreen = SignedLanesText(*correction.green);
  if (purple && correction.purple)
    result.correctionPurple = SignedLanesText(*correction.purple);
  if (!correction.byHand) {
    result.knownMarks = std::to_string(correction.knownMarks);
    if (correction.nearestKm)
      WriteRounded(*correction.nearestKm, kKnownKmDecimals, result.knownKm);
  }
  // Kriging is said once per chain, on the summary line.
  result.correctionNote = CorrectedStatusText(correction, red, green, purple, false);
}

// The notes on how good a converted fix is, before the note that WriteWgs84
// may have written.
void WriteNotes(const marks::PositionNotes& positionNotes, RowResult& result) {
  std::string notes = marks::PositionNotesText(positionNotes);
  if (notes.empty())
    return;
  if (!result.message.empty()) {
    notes += kNoteSeparator;
    notes += result.message;
  }
  result.message = std::move(notes);
}

// `written` is set to what the result's lat and lon read as.
void Converted(marks::TestedRow& row, CalculationResult& calculation, RowResult& result,
               GeoPosition& written) {
  result.ok = true;
  const ChainId chain = row.request.readings.chain;
  result.chain = ChainName(chain);
  if (calculation.outcome == CalculationOutcome::Readings) {
    result.red = ReadingText(calculation.readings.red, Pattern::Red);
    result.green = ReadingText(calculation.readings.green, Pattern::Green);
    result.purple = ReadingText(calculation.readings.purple, Pattern::Purple);
  } else {
    // A fix's readings as typed, in standard form.
    result.red = std::move(row.red);
    result.green = std::move(row.green);
    if (HasPurplePattern(chain))
      result.purple = std::move(row.purple);
  }
  result.pair = PairName(calculation.pair);
  result.check = StatusOf(calculation) == CalculationStatus::Check;
  result.suggestion = SlipSuggestions(calculation);
  if (calculation.outcome == CalculationOutcome::Readings) {
    // The position as typed, in standard form.
    result.lat = std::move(row.lat);
    result.lon = std::move(row.lon);
    written = *row.request.position;
  } else {
    AngleTextValue lat = FormattedAngleText(calculation.position.latMinutes);
    AngleTextValue lon = FormattedAngleText(calculation.position.lonMinutes);
    result.lat = std::move(lat.text);
    result.lon = std::move(lon.text);
    written = GeoPosition{lat.minutes, lon.minutes};
  }
  WriteQuality(calculation, result);
}

}  // namespace

RowResult RefusedRow(const marks::RowFields& fields, std::string_view message) {
  RowResult result;
  result.chain = fields.chain;
  result.red = fields.red;
  result.green = fields.green;
  result.purple = fields.purple;
  result.lat = fields.lat;
  result.lon = fields.lon;
  result.wgs84Lat = fields.wgs84Lat;
  result.wgs84Lon = fields.wgs84Lon;
  result.message = message;
  return result;
}

RowResult ConvertRow(const marks::RowFields& fields, double laneSigma, datum::DatumShift shift,
                     const Calibration* calibration) {
  // Every path returns `result`, so that it is built where the caller takes it.
  RowResult result;
  marks::TestedRow tested;
  if (const files::Result<void> passed =
          marks::TestRowFields(fields, laneSigma, ShiftFromWgs84(shift), calibration, tested);
      !passed) {
    result = RefusedRow(fields, passed.Reason());
    return result;
  }
  marks::RowCalculation row = marks::CalculateTestedRow(tested, fields.writtenAsPosition);
  if (const files::Result<void> answered = marks::PositionFound(fields, row.result); !answered) {
    result = RefusedRow(fields, answered.Reason());
    result.suggestion = SlipSuggestions(row.result);
    return result;
  }
  GeoPosition written;
  WriteCorrection(row, result);
  Converted(tested, row.result, result, written);
  if (const files::Result<void> shifted = WriteWgs84(result, written, fields, shift); !shifted) {
    result = RefusedRow(fields, shifted.Reason());
    return result;
  }
  WriteNotes(row.notes, result);
  return result;
}

}  // namespace skerrit::convert
