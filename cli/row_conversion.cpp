#include "cli/row_conversion.h"

#include <cstddef>
#include <optional>

#include "cli/fix_without_position.h"
#include "engine/calculation.h"
#include "engine/decimal.h"
#include "engine/lattice.h"
#include "engine/names.h"
#include "engine/reading_text.h"
#include "text/angle_text.h"
#include "text/field_rules.h"
#include "text/lane_reading.h"

namespace skerrit::cli {
namespace {

constexpr int kDegreeDecimals = 6;

std::optional<ChainId> ChainOfAnyCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return ChainFromName(upper);
}

// The WGS84 decimal degrees of a position text, shifted as the dialog's
// "&WGS84" shifts the texts it shows.
std::string Wgs84Degrees(const std::string& text, double shiftMinutes) {
  return FormatFixed(ParseAngleText(ShiftedAngleText(text, shiftMinutes)) / 60.0, kDegreeDecimals);
}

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

RowResult ConvertRow(const RowFields& fields) {
  const std::optional<ChainId> chain = ChainOfAnyCase(fields.chain);
  if (!chain)
    return Refused(fields, "chain", kUnknownChainWarning);

  const bool redPresent = !fields.red.empty();
  const bool greenPresent = !fields.green.empty();
  const bool purplePresent = !fields.purple.empty();
  const bool anyReading = redPresent || greenPresent || purplePresent;
  const bool fromMiddle = anyReading && fields.lat.empty() && fields.lon.empty();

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
  }
  const std::string red = NormalizeReading(std::string(fields.red), 1, valid);
  if (!valid)
    return Refused(fields, "red", ReadingWarning(1));
  const std::string green = NormalizeReading(std::string(fields.green), 2, valid);
  if (!valid)
    return Refused(fields, "green", ReadingWarning(2));
  const std::string purple = NormalizeReading(std::string(fields.purple), 3, valid);
  if (!valid)
    return Refused(fields, "purple", ReadingWarning(3));

  FixRecord record;
  record.chain = *chain;
  RowResult result;
  if (!anyReading) {
    record.latMinutes = ParseAngleText(lat);
    record.lonMinutes = ParseAngleText(lon);
    ComputeReadings(record);
    result.red = record.redReading;
    result.green = record.greenReading;
    result.purple = record.purpleReading;
    result.lat = lat;
    result.lon = lon;
  } else {
    const std::optional<PatternPair> pair =
        PairForReadings(redPresent, greenPresent, purplePresent);
    if (!pair) {
      const std::string_view present = redPresent ? "red" : greenPresent ? "green" : "purple";
      return Refused(fields, present, kTwoReadingsWarning);
    }
    StoreReadingText(red, record.redReading);
    StoreReadingText(green, record.greenReading);
    StoreReadingText(purple, record.purpleReading);
    record.pair = *pair;
    if (fromMiddle) {
      const FixSearch search = FixWithoutPosition(record);
      if (search == FixSearch::Ambiguous)
        return Refused(fields, {}, kTwoCrossingsWarning);
      if (search == FixSearch::NotFound)
        return Refused(fields, {}, kNoFixWarning);
    } else {
      record.latMinutes = ParseAngleText(lat);
      record.lonMinutes = ParseAngleText(lon);
      if (SolveFix(record) == 0)
        return Refused(fields, {}, kNoFixWarning);
    }
    result.red = red;
    result.green = green;
    result.purple = purple;
    result.lat = FormatAngleText(record.latMinutes);
    result.lon = FormatAngleText(record.lonMinutes);
  }
  result.ok = true;
  result.chain = ChainName(*chain);
  if (*chain == Chain0A) {
    result.pair = PairName(RedGreen);
    result.purple.clear();
  } else {
    result.pair = PairName(record.pair);
  }
  result.wgs84Lat = Wgs84Degrees(result.lat, kWgs84LatShiftMinutes);
  result.wgs84Lon = Wgs84Degrees(result.lon, kWgs84LonShiftMinutes);
  return result;
}

}  // namespace skerrit::cli
