// A GPS report's WGS84 position taken to the chains' datum by the fixed shift
// (datum/fixed_shift.h), as every front end takes a GPS's position, in
// minutes of arc, latitude north and longitude east positive.
#pragma once

#include <optional>

#include "engine/position.h"
#include "gps/gps_report.h"

namespace skerrit::gps {

// The position of `report` on the chains' datum; absent when it holds none.
std::optional<GeoPosition> ChainDatumPosition(const GpsReport& report);

}  // namespace skerrit::gps
