// A row's position in WGS84: read from the wgs84_lat and wgs84_lon columns,
// decimal degrees as a GPS gives them, and written into them for the output.
// The position itself always lies on the chains' datum (see
// datum/datum_shift.h); these are the texts on either side of the shift.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "convert/row.h"
#include "datum/datum_shift.h"
#include "files/result.h"
#include "marks/wgs84_columns.h"

namespace skerrit::convert {

// The shift from WGS84 onto the chains' datum of `shift`, as a file's row
// takes it (marks/wgs84_columns.h).
marks::FromWgs84Degrees ShiftFromWgs84(datum::DatumShift shift);

// Fills `result`'s wgs84Lat and wgs84Lon from its lat and lon (standard
// angle texts), which read as `written` (minutes of arc): decimal degrees
// with 6 decimals. `fields` are the row as typed. When its position came
// from its WGS84 columns, the message says so
// (Wgs84InputNote). When its typed lat/lon outranked WGS84 columns that were
// not empty, these are written anew all the same, and the message says so
// when they named another place, more than 10 m from the one written ("lat/lon
// brugt; wgs84_lat/wgs84_lon pegede 2.4 km derfra"), or named no place (no
// number, or beyond 90 degrees of latitude or 180 of longitude: "... er
// ingen position"); a converted file's own WGS84 columns name the same place
// and leave the message empty. Fails when PROJ cannot transform
// the position.
files::Result<void> WriteWgs84(RowResult& result, GeoPosition written,
                               const marks::RowFields& fields, datum::DatumShift shift);

// The message of a converted row whose position came from its WGS84 columns.
std::string_view Wgs84InputNote(datum::DatumShift shift);

}  // namespace skerrit::convert
