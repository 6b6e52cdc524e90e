// Positions between the chains' datum and WGS84.
//
// The chains' datum is ED50: the International (1924) ellipsoid on which the
// stations and every position of the program lie. A position on it is a
// GeoPosition in minutes of arc; a WGS84 position is in decimal degrees.
// Both are north and east positive. Two ways to shift:
//   Fixed  the dialog's "&WGS84": 0.036' south and 0.076' west everywhere,
//          applied to a position as its angle text shows it (thousandths of a
//          minute), so that the converter's WGS84 degrees are the dialog's.
//   Proj   PROJ's transformation from EPSG:4230 (ED50) to EPSG:4326 (WGS84):
//          for each position the most accurate one whose area of use holds
//          it and whose grids are installed. PROJ never uses the network
//          here, whatever its configuration or environment says.
// Each thread that uses Proj sets up its own PROJ context once (some tens of
// milliseconds); the functions are safe to call from several threads.
#pragma once

#include <optional>
#include <string>

#include "engine/position.h"
#include "files/result.h"

namespace skerrit::datum {

enum class DatumShift { Fixed, Proj };

struct Wgs84Position {
  double latDegrees = 0.0;  // decimal degrees, north positive
  double lonDegrees = 0.0;  // decimal degrees, east positive
};

// Sets up `shift` on the calling thread. Fails, with the reason, when PROJ
// cannot offer the transformation (no proj.db, for one); Fixed never fails.
files::Result<void> PrepareDatumShift(DatumShift shift);

// `position` on the chains' datum in WGS84. None when PROJ cannot transform
// it; Fixed always gives one (NaN stays NaN).
std::optional<Wgs84Position> ToWgs84(GeoPosition position, DatumShift shift);

// `position` in WGS84 on the chains' datum, minutes of arc, the inverse of
// ToWgs84 (Fixed: without rounding to thousandths; Proj: to within 0.01 mm,
// except within a metre or two of the border between two operations' areas,
// where the two operations' shifts differ and the inverse may follow either).
// None when PROJ cannot transform it.
std::optional<GeoPosition> FromWgs84(Wgs84Position position, DatumShift shift);

}  // namespace skerrit::datum
