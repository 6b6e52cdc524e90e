// The fixed shift between the chains' datum and WGS84, the dialog's
// "&WGS84": 0.036' south and 0.076' west everywhere (2.16 and 4.56
// arc-seconds), the same at every position. Going to WGS84 subtracts it,
// coming from WGS84 adds it. It needs no PROJ: the dialog links it alone.
#pragma once

#include <string>

#include "engine/position.h"

namespace skerrit::datum {

// The shift, minutes of arc, subtracted from a position on the chains' datum
// to give WGS84: south and west.
inline constexpr double kWgs84LatShiftMinutes = 0.036;
inline constexpr double kWgs84LonShiftMinutes = 0.076;

enum class ShiftWay { ToWgs84, FromWgs84 };

// `position` (minutes of arc) shifted the way `way`, as raw values: no
// rounding.
GeoPosition FixedShifted(GeoPosition position, ShiftWay way);

// An angle text of latitude, or of longitude, shifted the way `way` as the
// dialog shows it: the text read, shifted, and written again to thousandths
// of a minute.
std::string FixedShiftedLatText(const std::string& text, ShiftWay way);
std::string FixedShiftedLonText(const std::string& text, ShiftWay way);

// The WGS84 decimal degrees, 6 decimals, of a latitude, or a longitude, on
// the chains' datum (`minutes`, minutes of arc), as the dialog's shifted
// texts give them (see ShiftedDecimalDegrees in text/field_rules.h).
std::string FixedWgs84LatDegrees(double minutes);
std::string FixedWgs84LonDegrees(double minutes);

}  // namespace skerrit::datum
