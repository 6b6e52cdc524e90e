// A file of marks as the lattice picture and the known marks read it: the
// converter's input or output CSV (any dialect and encoding the converter
// reads, the header names in English or Danish), or GPX waypoints. The texts
// are the file's own, not yet tested by the field rules: each row is then
// converted, or taken as a known mark, as the converter would.
#pragma once

#include <string>
#include <vector>

#include "files/result.h"

namespace skerrit::marks {

// A column of a row that the converter does not read but carries through (a
// depth, a note): its header name as the file gives it, and the row's text.
struct CarriedField {
  std::string name, text;
};

struct MarkRow {
  long line = 0;  // the row's line in the file, 1 first (a GPX waypoint's line)
  // The name column, or a waypoint's <name>; may be empty.
  std::string name;
  // The known columns' texts, empty where the file has none. A GPX waypoint
  // gives its lat and lon attributes as wgs84Lat and wgs84Lon, and the chain
  // and readings where its description is the converter's own.
  std::string chain, red, green, purple, lat, lon, wgs84Lat, wgs84Lon;
  // The carried columns of a CSV row that are not empty, in file order.
  std::vector<CarriedField> carried;
  // A CSV row of a converter's output that has none of a fix's own figures
  // (RowFields::writtenAsPosition).
  bool writtenAsPosition = false;
};

struct MarkFile {
  std::vector<MarkRow> rows;  // in file order
};

// Reads the marks of `path`; CSV or GPX is told from the file's first bytes.
// Fails with the reason ("line 7: a quoted field is not closed") for a file
// that cannot be read or parsed, or that holds more than kMostMarks rows.
files::Result<MarkFile> ReadMarkFile(const std::string& path);

// The most rows a file of marks may hold.
inline constexpr std::size_t kMostMarks = 200000;

}  // namespace skerrit::marks
