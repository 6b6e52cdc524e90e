/*
 * Pins the fixed shift between the chains' datum and WGS84, 0.036 minutes of latitude and 0.076 of
 * longitude, for position texts, unrounded minutes and decimal degrees.
 */
#include "datum/fixed_shift.h"

#include <gtest/gtest.h>

#include <string>

namespace skerrit::datum {
namespace {

// A position on the chains' datum and its WGS84 texts as the dialog shows
// them after "&WGS84".
struct TextCase {
  std::string lat, lon;  // on the chains' datum
  std::string wgs84Lat, wgs84Lon;
};

TEST(FixedShift, TextsGoSouthAndWestToWgs84AndBack) {
  // The rows borrow and carry across a whole degree: 3:00.050 less 0.076 is 2:59.974, and
  // 56:00.036 less 0.036 must read 56:00.000, not 55:60.000.
  const TextCase cases[] = {
      {"56:00.000", "12:00.000", "55:59.964", "11:59.924"},
      {"56:00.036", "12:00.076", "56:00.000", "12:00.000"},
      {"61:30.000", "3:00.050", "61:29.964", "2:59.974"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(FixedShiftedLatText(c.lat, ShiftWay::ToWgs84), c.wgs84Lat);
    EXPECT_EQ(FixedShiftedLonText(c.lon, ShiftWay::ToWgs84), c.wgs84Lon);
    EXPECT_EQ(FixedShiftedLatText(c.wgs84Lat, ShiftWay::FromWgs84), c.lat);
    EXPECT_EQ(FixedShiftedLonText(c.wgs84Lon, ShiftWay::FromWgs84), c.lon);
  }
}

TEST(FixedShift, ValuesAreNotRoundedAndComeBack) {
  // The fourth decimal is finer than the texts hold, so rounding to three would fail here.
  const GeoPosition chains{3360.0001, 720.0004};
  const GeoPosition wgs84 = FixedShifted(chains, ShiftWay::ToWgs84);
  EXPECT_DOUBLE_EQ(wgs84.latMinutes, 3360.0001 - 0.036);
  EXPECT_DOUBLE_EQ(wgs84.lonMinutes, 720.0004 - 0.076);
  const GeoPosition back = FixedShifted(wgs84, ShiftWay::FromWgs84);
  // Subtracting and adding back may differ in the last bits, hence a tolerance.
  EXPECT_NEAR(back.latMinutes, chains.latMinutes, 1e-9);
  EXPECT_NEAR(back.lonMinutes, chains.lonMinutes, 1e-9);
}

TEST(FixedShift, DegreesAreThoseOfTheShiftedTexts) {
  // The argument is unshifted minutes: 3360 - 0.036 = 3359.964, and divided by 60 that is 55.9994.
  EXPECT_EQ(FixedWgs84LatDegrees(3360.0), "55.999400");  // 55:59.964
  EXPECT_EQ(FixedWgs84LonDegrees(720.0), "11.998733");   // 11:59.924
}

}  // namespace
}  // namespace skerrit::datum
