// The wgs84_lat and wgs84_lon columns of a file of marks: decimal degrees as
// a GPS gives them, read and taken onto the chains' datum (minutes of arc) by
// whichever shift the front end uses.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/position.h"
#include "files/result.h"

namespace skerrit::marks {

// The warning for a WGS84 column that holds no decimal number.
inline constexpr std::string_view kDecimalDegreesWarning =
    "Skal være decimalgrader, f.eks. 56.1494 eller 56,1494";

// The decimal degrees of a typed text, as ReadTypedDecimal reads a number:
// blanks and tabs around it, an optional sign, digits with at most one
// decimal mark ("." or ","), at least one digit. Nothing else (no exponent,
// no thousands separator, no degree sign): none.
std::optional<double> ReadDecimalDegrees(std::string_view text);

// A position as standard angle texts ("56:09.000").
struct PositionTexts {
  std::string lat;
  std::string lon;
};

// A WGS84 position, decimal degrees north and east, on the chains' datum in
// minutes of arc; none where the shift cannot take it.
using FromWgs84Degrees =
    std::function<std::optional<GeoPosition>(double latDegrees, double lonDegrees)>;

// The position on the chains' datum of the WGS84 position typed in
// `wgs84Lat` and `wgs84Lon`, rounded to the nearest thousandth of a minute
// (under a metre). Refused, with the column's name, as a row's other
// fields are: "wgs84_lat: " and kDecimalDegreesWarning for a text that is no
// number (an empty one too), "wgs84_lat: " and the dialog's latitude warning
// when the position on the chains' datum lies outside the dialog's range (or
// the shift cannot take it); likewise for wgs84_lon with the longitude
// warning. Latitude is tested first.
files::Result<PositionTexts> ChainDatumPosition(std::string_view wgs84Lat,
                                                std::string_view wgs84Lon,
                                                const FromWgs84Degrees& shift);

}  // namespace skerrit::marks
