// The known marks of a file of marks: each row's chain, true position and
// readings tested by the rules of the dialog's fields, as the converter tests
// a row, for the calibration (engine/calibration.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calibration.h"
#include "marks/mark_file.h"
#include "marks/wgs84_columns.h"

namespace skerrit::marks {

// A known mark needs a reading to measure anything by.
inline constexpr std::string_view kNoKnownReadingWarning =
    "Et kendt mærke skal have mindst én aflæsning";

// The first row that the rules refuse: its line and "column: warning"
// ("lat: Position skal være imellem 40:00.00 og 70:00.00").
struct RefusedKnownMark {
  long line = 0;
  std::string reason;
};

struct KnownMarksRead {
  std::vector<KnownMark> marks;             // in file order; empty when a row is refused
  std::optional<RefusedKnownMark> refused;  // the first refused row
};

// Each row's fields are tested in the converter's order: chain (any case),
// then the true position (lat and lon, or, with both empty, wgs84_lat and
// wgs84_lon taken onto the chains' datum by `shift`), then the readings; a
// row without any reading is refused on red with kNoKnownReadingWarning. A
// purple reading on "0A", which has none, is dropped.
KnownMarksRead KnownMarksOf(const MarkFile& file, const FromWgs84Degrees& shift);

}  // namespace skerrit::marks
