#include "convert/wgs84_position.h"

#include <cmath>

#include "datum/fixed_shift.h"
#include "engine/geometry.h"
#include "engine/units.h"
#include "text/angle_text.h"
#include "text/decimal.h"
#include "text/field_rules.h"

namespace skerrit::convert {
namespace {

constexpr int kDegreeDecimals = 6;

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

double Radians(double degrees) {
  return degrees * kRadiansPerDegree;
}

// The note for a row whose typed lat/lon outranked WGS84 columns that held
// `typedLat` and `typedLon`, when these name no place on the globe or
// another place than `written`; empty when they name the same place.
std::string OutrankedNote(std::string_view typedLat, std::string_view typedLon,
                          datum::Wgs84Position written) {
  const std::optional<double> lat = marks::ReadDecimalDegrees(typedLat);
  const std::optional<double> lon = marks::ReadDecimalDegrees(typedLon);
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

}  // namespace

marks::FromWgs84Degrees ShiftFromWgs84(datum::DatumShift shift) {
  return [shift](double latDegrees, double lonDegrees) {
    return datum::FromWgs84({latDegrees, lonDegrees}, shift);
  };
}

files::Result<void> WriteWgs84(RowResult& result, GeoPosition position,
                               const marks::RowFields& fields, datum::DatumShift shift) {
  std::optional<datum::Wgs84Position> wgs84;
  if (shift == datum::DatumShift::Fixed) {
    // The dialog's shift written from whole thousandths of a minute, as
    // FormatFixed writes ToWgs84's degrees, without its texts.
    result.wgs84Lat = datum::FixedWgs84LatDegrees(position.latMinutes);
    result.wgs84Lon = datum::FixedWgs84LonDegrees(position.lonMinutes);
  } else {
    wgs84 = datum::ToWgs84(position, shift);
    if (!wgs84)
      return files::Failure{std::string(kNoWgs84Warning)};
    result.wgs84Lat = FormatFixed(wgs84->latDegrees, kDegreeDecimals);
    result.wgs84Lon = FormatFixed(wgs84->lonDegrees, kDegreeDecimals);
  }
  if (marks::TakesWgs84Position(fields)) {
    result.message = Wgs84InputNote(shift);
  } else if (!fields.wgs84Lat.empty() || !fields.wgs84Lon.empty()) {
    if (!wgs84)
      wgs84 = datum::ToWgs84(position, shift);
    result.message = OutrankedNote(fields.wgs84Lat, fields.wgs84Lon, *wgs84);
  }
  return {};
}

std::string_view Wgs84InputNote(datum::DatumShift shift) {
  return shift == datum::DatumShift::Fixed ? kFixedNote : kProjNote;
}

}  // namespace skerrit::convert
