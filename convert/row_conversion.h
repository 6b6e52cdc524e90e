// One input row converted as the dialog's "&Udregn" converts its fields: a fix
// from two or three readings, or the readings of a position when none is
// given, with how good the position is. Pure: no input or output, the same row
// always gives the same result.
#pragma once

#include <string>
#include <string_view>

#include "convert/row.h"
#include "datum/datum_shift.h"
#include "engine/calibration.h"
#include "engine/error_ellipse.h"

namespace skerrit::convert {

// A row that is refused for a reason of its own, not of one column: the
// row's texts with `message`.
RowResult RefusedRow(const marks::RowFields& fields, std::string_view message);

// The fields are tested in the dialog's tab order: chain, lat, lon, red,
// green, purple; the first refused one decides the message. A fix with both
// lat and lon empty is sought from the middle of the chain's four stations
// (see engine/fix_search.h); with only one of them empty, that one is refused
// as the dialog refuses an empty position field. With lat and lon empty and a
// WGS84 column filled, the WGS84 position is shifted onto the chains' datum
// by `shift` and stands in for lat and lon, its columns tested in their
// place. The chain name is matched without regard to case. `laneSigma` is the
// reading error of the ellipse, lanes (standard deviation in each pattern);
// `shift` also gives the output's WGS84 degrees. With `calibration`, the
// readings are corrected for the fixed errors where it corrects them, and the
// result says by how much.
RowResult ConvertRow(const marks::RowFields& fields, double laneSigma = kDefaultLaneSigma,
                     datum::DatumShift shift = datum::DatumShift::Fixed,
                     const Calibration* calibration = nullptr);

}  // namespace skerrit::convert
