#include "marks/wgs84_columns.h"

#include <cmath>
#include <utility>

#include "text/angle_text.h"
#include "text/field_rules.h"
#include "text/typed_decimal.h"

namespace skerrit::marks {
namespace {

// A position on the chains' datum is kept as an angle text: to thousandths
// of a minute.
constexpr double kThousandthsPerMinute = 1000.0;

files::Failure Refusal(std::string_view column, std::string_view warning) {
  return files::Failure{std::string(column) + ": " + std::string(warning)};
}

// The standard angle text nearest to `minutes` in thousandths, accepted when
// the dialog accepts it as a position of `kind`.
CheckedText NearestPositionText(double minutes, PositionKind kind) {
  return ValidatedPosition(
      FormatAngleText(std::round(minutes * kThousandthsPerMinute) / kThousandthsPerMinute), kind);
}

}  // namespace

std::optional<double> ReadDecimalDegrees(std::string_view text) {
  return ReadTypedDecimal(text);
}

files::Result<PositionTexts> ChainDatumPosition(std::string_view wgs84Lat,
                                                std::string_view wgs84Lon,
                                                const FromWgs84Degrees& shift) {
  const std::optional<double> lat = ReadDecimalDegrees(wgs84Lat);
  if (!lat)
    return Refusal("wgs84_lat", kDecimalDegreesWarning);
  const std::optional<double> lon = ReadDecimalDegrees(wgs84Lon);
  if (!lon)
    return Refusal("wgs84_lon", kDecimalDegreesWarning);
  // A position PROJ cannot take back is far outside the range.
  const std::optional<GeoPosition> onChains = shift(*lat, *lon);
  if (!onChains)
    return Refusal("wgs84_lat", kLatitudeWarning);
  CheckedText latText = NearestPositionText(onChains->latMinutes, PositionKind::Latitude);
  if (!latText.accepted)
    return Refusal("wgs84_lat", kLatitudeWarning);
  CheckedText lonText = NearestPositionText(onChains->lonMinutes, PositionKind::Longitude);
  if (!lonText.accepted)
    return Refusal("wgs84_lon", kLongitudeWarning);
  return PositionTexts{std::move(latText.text), std::move(lonText.text)};
}

}  // namespace skerrit::marks
