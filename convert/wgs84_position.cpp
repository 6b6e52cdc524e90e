#include "convert/wgs84_position.h"

#include <cmath>

#include "datum/fixed_shift.h"
#include "engine/decimal.h"
#include "engine/geometry.h"
#include "engine/units.h"
#include "text/angle_text.h"
#include "text/field_rules.h"

namespace skerrit::cli {
namespace {

constexpr int kDegreeDecimals = 6;
// A position on the chains' datum is kept as an angle text: to thousandths
// of a minute.
constexpr double kThousandthsPerMinute = 1000.0;

constexpr std::string_view kFixedNote = "lat/lon fra wgs84_lat/wgs84_lon (fast forskydning)";
constexpr std::string_view kProjNote = "lat/lon fra wgs84_lat/wgs84_lon (PROJ ED50→WGS84)";
constexpr std::string_view kNoWgs84Warning = "Kan ikke regne positionen om til WGS84 (PROJ)";
// Typed lat/lon outrank the WGS84 columns; a row whose WGS84 columns named
// another place says so.
constexpr std::string_view kOutrankedNote = "lat/lon brugt; wgs84_lat/wgs84_lon ";
constexpr std::string_view kNoPlaceNote = "er ingen position";
constexpr double kMostLatitudeDegrees = 90.0;
constexpr double kMostLongitudeDegrees = 180.0;
// Farther apart than a fix moves when it is sought again from itself (a few
// metres) and nearer than a Decca fix is good for: metres.
constexpr double kOutrankedMetres = 10.0;
constexpr int kOutrankedKmDecimals = 1;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

double Radians(double degrees) {
  return degrees * kRadiansPerDegree;
}

// The note for a row whose typed lat/lon outranked WGS84 columns that held
// `typedLat` and `typedLon`, when these name no place on the globe or
// another place than `written`; empty when they name the same place.
std::string OutrankedNote(std::string_view typedLat, std::string_view typedLon,
                          Wgs84Position written) {
  const std::optional<double> lat = ReadDecimalDegrees(typedLat);
  const std::optional<double> lon = ReadDecimalDegrees(typedLon);
  if (!lat || !lon || !(std::abs(*lat) <= kMostLatitudeDegrees) ||
      !(std::abs(*lon) <= kMostLongitudeDegrees))
    return std::string(kOutrankedNote) + std::string(kNoPlaceNote);
  const double metres = EllipsoidDistance(Radians(*lat), Radians(*lon), Radians(written.latDegrees),
                                          Radians(written.lonDegrees));
  if (!(metres <= kOutrankedMetres)) {
    const std::string distance =
        metres < kMetresPerKilometre
            ? FormatFixed(metres, 0) + " m"
            : FormatFixed(metres / kMetresPerKilometre, kOutrankedKmDecimals) + " km";
    return std::string(kOutrankedNote) + "pegede " + distance + " derfra";
  }
  return {};
}

Failure Refusal(std::string_view column, std::string_view warning) {
  return Failure{std::string(column) + ": " + std::string(warning)};
}

// The standard angle text nearest to `minutes` in thousandths, accepted when
// the dialog accepts it as a position of `kind`.
CheckedText NearestPositionText(double minutes, int kind) {
  return ValidatedPosition(
      FormatAngleText(std::round(minutes * kThousandthsPerMinute) / kThousandthsPerMinute), kind);
}

}  // namespace

std::optional<double> ReadDecimalDegrees(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  std::string number(text);
  int marks = 0;
  for (std::size_t i = 0; i < number.size(); ++i) {
    char& c = number[i];
    if (c == ',' || c == '.') {
      c = '.';
      ++marks;
    } else if (c == '-' || c == '+') {
      if (i != 0)
        return std::nullopt;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    }
  }
  if (marks > 1)
    return std::nullopt;
  std::size_t taken = 0;
  const double degrees = ReadLeadingDecimal(number, &taken);
  if (taken == 0 || taken != number.size())
    return std::nullopt;
  return degrees;
}

bool TakesWgs84Position(const RowFields& fields) {
  return fields.lat.empty() && fields.lon.empty() &&
         (!fields.wgs84Lat.empty() || !fields.wgs84Lon.empty());
}

Result<PositionTexts> ChainDatumPosition(std::string_view wgs84Lat, std::string_view wgs84Lon,
                                         DatumShift shift) {
  const std::optional<double> lat = ReadDecimalDegrees(wgs84Lat);
  if (!lat)
    return Refusal("wgs84_lat", kDecimalDegreesWarning);
  const std::optional<double> lon = ReadDecimalDegrees(wgs84Lon);
  if (!lon)
    return Refusal("wgs84_lon", kDecimalDegreesWarning);
  // A position PROJ cannot take back is far outside the range.
  const std::optional<GeoPosition> onChains = FromWgs84({*lat, *lon}, shift);
  if (!onChains)
    return Refusal("wgs84_lat", kLatitudeWarning);
  CheckedText latText = NearestPositionText(onChains->latMinutes, kLatitudeKind);
  if (!latText.accepted)
    return Refusal("wgs84_lat", kLatitudeWarning);
  CheckedText lonText = NearestPositionText(onChains->lonMinutes, kLongitudeKind);
  if (!lonText.accepted)
    return Refusal("wgs84_lon", kLongitudeWarning);
  return PositionTexts{std::move(latText.text), std::move(lonText.text)};
}

Result<void> WriteWgs84(RowResult& result, GeoPosition position, const RowFields& fields,
                        DatumShift shift) {
  std::optional<Wgs84Position> wgs84;
  if (shift == DatumShift::Fixed) {
    // The dialog's shift written from whole thousandths of a minute, as
    // FormatFixed writes ToWgs84's degrees, without its texts.
    result.wgs84Lat = FixedWgs84LatDegrees(position.latMinutes);
    result.wgs84Lon = FixedWgs84LonDegrees(position.lonMinutes);
  } else {
    wgs84 = ToWgs84(position, shift);
    if (!wgs84)
      return Failure{std::string(kNoWgs84Warning)};
    result.wgs84Lat = FormatFixed(wgs84->latDegrees, kDegreeDecimals);
    result.wgs84Lon = FormatFixed(wgs84->lonDegrees, kDegreeDecimals);
  }
  if (TakesWgs84Position(fields)) {
    result.message = Wgs84InputNote(shift);
  } else if (!fields.wgs84Lat.empty() || !fields.wgs84Lon.empty()) {
    if (!wgs84)
      wgs84 = ToWgs84(position, shift);
    result.message = OutrankedNote(fields.wgs84Lat, fields.wgs84Lon, *wgs84);
  }
  return {};
}

std::string_view Wgs84InputNote(DatumShift shift) {
  return shift == DatumShift::Fixed ? kFixedNote : kProjNote;
}

}  // namespace skerrit::cli
