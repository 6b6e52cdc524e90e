/*
 * Converts one CSV row to one result row, text in and text out. ConvertRow checks the chain, then
 * the position unless the row is worked out from readings alone, then the three readings, and
 * hands them to Calculate, whose outcome leads to a refusal or to formatted columns. The first
 * check that fails ends the work, so a refused row names one fault. Nothing is kept between rows.
 */
#include "cli/row_conversion.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/calculation.h"
#include "engine/chain.h"
#include "engine/decimal.h"
#include "engine/lattice.h"
#include "engine/pattern.h"
#include "text/angle_text.h"
#include "text/field_rules.h"
#include "text/lane_reading.h"

namespace skerrit::cli {
namespace {

// A millionth of a degree of latitude is about 0.1 m on the ground.
constexpr int kDegreeDecimals = 6;
constexpr int kResidualDecimals = 2;
constexpr int kOtherKmDecimals = 1;

// A half turn: the axis of an ellipse at 179.6 degrees is the one at 0.
constexpr std::string_view kHalfTurnDegrees = "180";

std::optional<ChainId> ChainOfAnyCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    // Only ASCII letters are raised, whatever the locale; the bytes of other characters pass
    // through unchanged to the lookup.
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return ChainFromName(upper);
}

// The WGS84 decimal degrees of a position text, shifted as the dialog's
// "&WGS84" shifts the texts it shows.
std::string Wgs84Degrees(const std::string& text, double shiftMinutes) {
  // The shift is applied to the text and the result then parsed, so the degrees follow the rounded
  // position the row shows. Parsing gives minutes, hence the division: 3330 minutes become
  // 55.500000.
  return FormatFixed(ParseAngleText(ShiftedAngleText(text, shiftMinutes)) / 60.0, kDegreeDecimals);
}

// `value` with `decimals` decimals, never with a sign before a figure that is
// all zeros: a residual of -0.004 lanes is "0.00".
std::string Rounded(double value, int decimals) {
  std::string text = FormatFixed(value, decimals);
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos)
    text.erase(0, 1);
  return text;
}

void WriteEllipse(const ErrorEllipse& ellipse, RowResult& result) {
  result.errorMetres = Rounded(ellipse.semiMajorMetres, 0);
  result.errorMinorMetres = Rounded(ellipse.semiMinorMetres, 0);
  result.errorAzimuth = Rounded(ellipse.majorAzimuthDegrees, 0);
  // Compared after rounding, since 179.6 becomes "180" only then.
  if (result.errorAzimuth == kHalfTurnDegrees)
    result.errorAzimuth = "0";
  result.crossingAngle = Rounded(ellipse.crossingAngleDegrees, 0);
}

// The row's own texts are echoed as they came, so it can be recognised and corrected in the
// output. A named column goes before the warning, as in "lat: ..."; an empty one, for a fault of
// the row as a whole, adds no prefix.
RowResult Refused(const RowFields& fields, std::string_view column, std::string_view warning) {
  RowResult result;
  result.chain = fields.chain;
  result.red = fields.red;
  result.green = fields.green;
  result.purple = fields.purple;
  result.lat = fields.lat;
  result.lon = fields.lon;
  if (!column.empty()) {
    result.message = column;
    result.message += ": ";
  }
  result.message += warning;
  return result;
}

}  // namespace

RowResult RefusedRow(const RowFields& fields, std::string_view message) {
  return Refused(fields, {}, message);
}

RowResult ConvertRow(const RowFields& fields, double laneSigma) {
  const std::optional<ChainId> chain = ChainOfAnyCase(fields.chain);
  if (!chain)
    return Refused(fields, "chain", kUnknownChainWarning);

  const bool anyReading = !fields.red.empty() || !fields.green.empty() || !fields.purple.empty();
  // Readings are the source only when both position fields are empty. With just one of them
  // filled, or with no reading at all, the position is validated and the row can be refused for
  // it.
  const bool fromMiddle = anyReading && fields.lat.empty() && fields.lon.empty();

  CalculationRequest request;
  request.chain = *chain;
  request.laneSigma = laneSigma;
  // Set anew by each validation call below, so it has to be tested before the next call overwrites
  // it.
  int valid = 0;
  std::string lat;
  std::string lon;
  if (!fromMiddle) {
    lat = ValidatePositionText(std::string(fields.lat), kLatitudeKind, valid);
    if (!valid)
      return Refused(fields, "lat", kLatitudeWarning);
    lon = ValidatePositionText(std::string(fields.lon), kLongitudeKind, valid);
    if (!valid)
      return Refused(fields, "lon", kLongitudeWarning);
    // Parsed only once both texts have passed validation.
    request.position = GeoPosition{ParseAngleText(lat), ParseAngleText(lon)};
  }
  request.red = NormalizeReading(std::string(fields.red), Pattern::Red, valid);
  if (!valid)
    return Refused(fields, "red", ReadingWarning(Pattern::Red));
  request.green = NormalizeReading(std::string(fields.green), Pattern::Green, valid);
  if (!valid)
    return Refused(fields, "green", ReadingWarning(Pattern::Green));
  request.purple = NormalizeReading(std::string(fields.purple), Pattern::Purple, valid);
  if (!valid)
    return Refused(fields, "purple", ReadingWarning(Pattern::Purple));

  CalculationResult calculation = Calculate(request);
  // Only Readings and Fix go on to the result; the other outcomes return here, so the code below
  // can rely on a usable calculation.
  switch (calculation.outcome) {
    case CalculationOutcome::Readings:
    case CalculationOutcome::Fix:
      break;
    case CalculationOutcome::OneReading: {
      // The warning is attached to the column that was filled in, tried in the order red, green,
      // purple.
      const std::string_view present = !fields.red.empty()     ? "red"
                                       : !fields.green.empty() ? "green"
                                                               : "purple";
      return Refused(fields, present, kTwoReadingsWarning);
    }
    case CalculationOutcome::NoFix:
      return Refused(fields, {}, kNoFixWarning);
    case CalculationOutcome::ReadingsDisagree:
      return Refused(fields, {}, kReadingsDisagreeWarning);
    case CalculationOutcome::TwoCrossings:
      return Refused(fields, {}, kTwoCrossingsWarning);
  }

  RowResult result;
  result.ok = true;
  // The chain gets the engine's spelling, so a name typed in lower case does not come out that
  // way; a refused row keeps the typed one.
  result.chain = ChainName(*chain);
  result.red = std::move(calculation.red);
  result.green = std::move(calculation.green);
  result.purple = std::move(calculation.purple);
  result.pair = PairName(calculation.pair);
  if (calculation.outcome == CalculationOutcome::Readings) {
    // The position as typed, in standard form.
    result.lat = std::move(lat);
    result.lon = std::move(lon);
  } else {
    result.lat = FormatAngleText(calculation.position.latMinutes);
    result.lon = FormatAngleText(calculation.position.lonMinutes);
  }
  // Has to follow the block above, as it derives the degrees from whichever position text was
  // chosen there.
  result.wgs84Lat = Wgs84Degrees(result.lat, kWgs84LatShiftMinutes);
  result.wgs84Lon = Wgs84Degrees(result.lon, kWgs84LonShiftMinutes);
  if (calculation.ellipse)
    WriteEllipse(*calculation.ellipse, result);
  if (calculation.residualLanes)
    result.residual = Rounded(*calculation.residualLanes, kResidualDecimals);
  if (calculation.other) {
    result.otherLat = FormatAngleText(calculation.other->position.latMinutes);
    result.otherLon = FormatAngleText(calculation.other->position.lonMinutes);
    result.otherKm = Rounded(calculation.other->distanceKm, kOtherKmDecimals);
  }
  return result;
}

}  // namespace skerrit::cli
