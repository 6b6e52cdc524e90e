/*
 * Turns a report's WGS 84 degrees into minutes of arc before shifting them to the chains' datum:
 * 57.5 degrees goes in as 3450.
 */
#include "gps/gps_position.h"

#include "datum/fixed_shift.h"

namespace skerrit::gps {

std::optional<GeoPosition> ChainDatumPosition(const GpsReport& report) {
  if (!report.HasPosition())
    return std::nullopt;
  constexpr double kMinutesPerDegree = 60.0;
  return datum::FixedShifted(
      {*report.latDegrees * kMinutesPerDegree, *report.lonDegrees * kMinutesPerDegree},
      datum::ShiftWay::FromWgs84);
}

}  // namespace skerrit::gps
