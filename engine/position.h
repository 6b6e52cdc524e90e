// A position on the ellipsoid as the record and the dialog carry it, and the
// area of positions that the program works in.
//
// Minutes of arc, latitude north and longitude east positive (56 degrees is
// 3360.0).
#pragma once

namespace skerrit {

struct GeoPosition {
  double latMinutes = 0.0;  // latitude, minutes of arc, north positive
  double lonMinutes = 0.0;  // longitude, minutes of arc, east positive
};

// The area of positions, minutes of arc, bounds included: latitude 40 to 70
// degrees north, longitude 1 to 20 degrees east. Typed positions outside it
// are refused and fixes outside it are not believed.
inline constexpr double kLowestLatitudeMinutes = 2400.0;
inline constexpr double kHighestLatitudeMinutes = 4200.0;
inline constexpr double kLowestLongitudeMinutes = 60.0;
inline constexpr double kHighestLongitudeMinutes = 1200.0;

// Whether (`latMinutes`, `lonMinutes`) lies in the area; false for NaN.
inline constexpr bool InAreaOfPositions(double latMinutes, double lonMinutes) {
  return latMinutes >= kLowestLatitudeMinutes && latMinutes <= kHighestLatitudeMinutes &&
         lonMinutes >= kLowestLongitudeMinutes && lonMinutes <= kHighestLongitudeMinutes;
}

}  // namespace skerrit
