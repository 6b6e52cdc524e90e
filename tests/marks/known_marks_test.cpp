// A file's rows as known marks: tested by the fields' rules in the
// converter's order, the first refused row named by its line and column.
#include "marks/known_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/units.h"
#include "text/reading_text.h"

namespace skerrit::marks {
namespace {

// The dialog's fixed shift, 0.036' north and 0.076' east of WGS84.
std::optional<GeoPosition> FixedShift(double latDegrees, double lonDegrees) {
  // Takes degrees and returns minutes of arc. It gives a position for every input, so no row here
  // is refused for want of a shift.
  return GeoPosition{latDegrees * kMinutesPerDegree + 0.036,
                     lonDegrees * kMinutesPerDegree + 0.076};
}

MarkRow Row(long line, std::string chain, std::string red, std::string green, std::string purple,
            std::string lat, std::string lon, std::string wgs84Lat = "",
            std::string wgs84Lon = "") {
  return MarkRow{line,     "mærke " + std::to_string(line),
                 chain,    red,
                 green,    purple,
                 lat,      lon,
                 wgs84Lat, wgs84Lon,
                 {}};
}

TEST(KnownMarksOf, TakesEachRowsChainPositionAndReadingsInStandardForm) {
  const MarkFile file{{
      Row(2, "7b", "d 3,934", "b 45,081", "", "55:40", "10:50"),
      Row(3, "0A", "a 5,808", "", "1A 51.685", "56:32", "15:03"),
      Row(4, "10B", "", "", "1A 58.957", "", "", "57.9994", "11.4987"),
  }};
  const KnownMarksRead read = KnownMarksOf(file, FixedShift);
  ASSERT_FALSE(read.refused) << read.refused->reason;
  // Stops the test before the indexing below could run past the end.
  ASSERT_EQ(read.marks.size(), 3u);
  EXPECT_EQ(read.marks[0].chain, Chain7B);
  // The lane counts of the standard texts.
  EXPECT_EQ(read.marks[0].red, LaneCountOfReading("1D 3.934", Pattern::Red));
  // Compared exactly: "b 45,081" must give the very count of "1B 45.081", so small letter, decimal
  // comma and left-out zone digit change nothing.
  EXPECT_EQ(read.marks[0].green, LaneCountOfReading("1B 45.081", Pattern::Green));
  // An empty field gives no reading at all, not a count of zero.
  EXPECT_FALSE(read.marks[0].purple);
  EXPECT_DOUBLE_EQ(read.marks[0].position.latMinutes, 55 * 60 + 40.0);
  EXPECT_EQ(read.marks[0].name, "mærke 2");
  // "0A" has no purple pattern: its purple reading is dropped.
  EXPECT_EQ(read.marks[1].chain, Chain0A);
  EXPECT_FALSE(read.marks[1].purple);
  // A GPS's position, shifted onto the chains' datum and kept to thousandths.
  EXPECT_EQ(read.marks[2].chain, Chain10B);
  // 57.9994 degrees is 57 degrees and 59.964 minutes; the shift of 0.036 brings it to 58:00.000.
  EXPECT_NEAR(read.marks[2].position.latMinutes, 57 * 60 + 59.964 + 0.036, 1e-9);
  EXPECT_NEAR(read.marks[2].position.lonMinutes, 11 * 60 + 29.922 + 0.076, 1e-9);
}

TEST(KnownMarksOf, NamesTheFirstRefusedRowByLineAndColumn) {
  struct Case {
    MarkRow row;
    std::string reason;
  };
  // Each reason opens with the column at fault. With both positions empty it is lat that is named,
  // and a row without any reading is put down to red.
  const std::vector<Case> cases = {
      {Row(5, "7X", "d 3,934", "", "", "55:40", "10:50"),
       "chain: Kæde skal være 7B, 10B, 0A eller 9B"},
      {Row(5, "7B", "d 3,934", "", "", "", ""),
       "lat: Position skal være imellem 40:00.00 og 70:00.00"},
      {Row(5, "7B", "d 3,934", "", "", "55:40", "30:00"),
       "lon: Position skal være imellem 1:00.00 og 20:00.00"},
      {Row(5, "7B", "d 3,934", "b 29", "", "55:40", "10:50"),
       "green: Skal være imellem A 30,00 og J 47,99"},
      {Row(5, "7B", "", "", "", "55:40", "10:50"),
       "red: Et kendt mærke skal have mindst én aflæsning"},
      {Row(5, "7B", "d 3,934", "", "", "", "", "56°", "10.5"),
       "wgs84_lat: Skal være decimalgrader, f.eks. 56.1494 eller 56,1494"},
      {Row(5, "7B", "d 3,934", "", "", "", "", "56", "30"),
       "wgs84_lon: Position skal være imellem 1:00.00 og 20:00.00"},
  };
  for (const Case& c : cases) {
    const MarkFile file{{Row(2, "7B", "d 3,934", "b 45,081", "", "55:40", "10:50"), c.row,
                         Row(6, "7X", "", "", "", "", "")}};
    const KnownMarksRead read = KnownMarksOf(file, FixedShift);
    ASSERT_TRUE(read.refused) << c.reason;
    EXPECT_EQ(read.refused->line, 5) << c.reason;
    EXPECT_EQ(read.refused->reason, c.reason);
    EXPECT_TRUE(read.marks.empty());
  }
}

}  // namespace
}  // namespace skerrit::marks
