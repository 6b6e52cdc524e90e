#include "cli/datum_shift.h"

#include <gtest/gtest.h>

#include <vector>

namespace skerrit::cli {
namespace {

// A hundred-thousandth of a degree, about a metre.
constexpr double kDegreesTolerance = 1e-5;
// A millimetre, minutes of arc: the inverse of a transformation.
constexpr double kRoundTripMinutes = 1e-6;

struct ShiftCase {
  GeoPosition chains;  // minutes of arc on the chains' datum
  double latDegrees;   // WGS84
  double lonDegrees;
};

TEST(DatumShift, FixedIsTheDialogsShiftOfTheTextsShown) {
  // The dialog shows 56:00.000 12:00.000 as 55:59.964 11:59.924 after "&WGS84".
  const std::vector<ShiftCase> cases = {
      {{3360.0, 720.0}, 3359.964 / 60.0, 719.924 / 60.0},
      // On the text with its thousandths: 56:09.0004 shows as 56:09.000.
      {{3369.0004, 613.0004}, 3368.964 / 60.0, 612.924 / 60.0},
  };
  for (const ShiftCase& c : cases) {
    const auto wgs84 = ToWgs84(c.chains, DatumShift::Fixed);
    ASSERT_TRUE(wgs84);
    EXPECT_DOUBLE_EQ(wgs84->latDegrees, c.latDegrees);
    EXPECT_DOUBLE_EQ(wgs84->lonDegrees, c.lonDegrees);
    const auto back = FromWgs84({c.latDegrees, c.lonDegrees}, DatumShift::Fixed);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->latMinutes, c.chains.latMinutes, 0.001);
    EXPECT_NEAR(back->lonMinutes, c.chains.lonMinutes, 0.001);
  }
}

TEST(DatumShift, ProjTakesEachPositionsOwnTransformationBothWays) {
  ASSERT_TRUE(PrepareDatumShift(DatumShift::Proj));
  // From PROJ 9.1.1 (Debian 12), EPSG:4230 to EPSG:4326 with no grids and no
  // network: the operations "ED50 to WGS 84 (25)" (Denmark), "(7)" (Norway
  // offshore and north), "(17)" (Italy) and "(1)" (western Europe) are picked
  // by position. Each differs from the fixed shift by metres to tens of metres.
  const std::vector<ShiftCase> cases = {
      {{56.0 * 60.0, 12.0 * 60.0}, 55.9994072, 11.9987873},
      {{60.0 * 60.0, 5.0 * 60.0}, 59.9994881, 4.9984399},
      {{45.0 * 60.0, 10.0 * 60.0}, 44.9990669, 9.9989735},
      {{68.0 * 60.0, 15.0 * 60.0}, 67.9999295, 14.9983443},
  };
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.chains.latMinutes);
    const auto wgs84 = ToWgs84(c.chains, DatumShift::Proj);
    ASSERT_TRUE(wgs84);
    EXPECT_NEAR(wgs84->latDegrees, c.latDegrees, kDegreesTolerance);
    EXPECT_NEAR(wgs84->lonDegrees, c.lonDegrees, kDegreesTolerance);
    const auto back = FromWgs84(*wgs84, DatumShift::Proj);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->latMinutes, c.chains.latMinutes, kRoundTripMinutes);
    EXPECT_NEAR(back->lonMinutes, c.chains.lonMinutes, kRoundTripMinutes);
  }
}

}  // namespace
}  // namespace skerrit::cli
