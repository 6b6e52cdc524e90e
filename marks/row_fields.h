// The texts of one row of a file of marks that its calculation reads, shared
// by the converter and the lattice picture.
#pragma once

#include <string_view>

namespace skerrit::marks {

// The texts of the known columns of one row; a missing column is empty.
struct RowFields {
  std::string_view chain = {};
  std::string_view red = {};
  std::string_view green = {};
  std::string_view purple = {};
  std::string_view lat = {};  // angle texts, degrees and minutes north
  std::string_view lon = {};  // and east
  // Decimal degrees from a GPS, read only when lat and lon are both empty
  // (TakesWgs84Position).
  std::string_view wgs84Lat = {};
  std::string_view wgs84Lon = {};
  // A row of a converter's output that has none of a fix's own figures
  // (WrittenAsPosition): with readings, perhaps a position's readings
  // written there (CalculateTestedRow).
  bool writtenAsPosition = false;
};

// Whether a row's position is to be taken from its WGS84 columns: lat and lon
// are both empty and wgs84_lat or wgs84_lon is not.
bool TakesWgs84Position(const RowFields& fields);

}  // namespace skerrit::marks
