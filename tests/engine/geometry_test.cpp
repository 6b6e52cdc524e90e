#include "engine/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace skerrit {
namespace {

constexpr double kPi = 3.141592653589793;

TEST(EllipsoidGeometry, WorkedValues) {
  EXPECT_NEAR(ReducedLatitude(1.0), 0.998465543025, 1e-12);
  EXPECT_NEAR(PrimeVerticalRadius(1.0), 6393623.4363, 1e-4);
  double x, y, z;
  EllipsoidXYZ(1.0, 0.2, x, y, z);
  EXPECT_NEAR(x, 3385629.6679, 1e-4);
  EXPECT_NEAR(y, 686301.1102, 1e-4);
  EXPECT_NEAR(z, 5343880.3765, 1e-4);
  EXPECT_NEAR(SectionAzimuth(1.0, 0.2, 0.95, 0.3), 2.2556845511, 1e-10);
  EXPECT_NEAR(EllipsoidDistance(1.0, 0.2, 0.95, 0.3), 479660.1465, 1e-4);
  EXPECT_NEAR(SectionAzimuth(1.0, 0.2, 1.0, 0.25), 1.5497579895, 1e-10);
}

// Point 2 east of point 1 and a little south of it: the section still leaves
// point 1 north of east, so the azimuth is A itself, not the opposite A + pi.
TEST(EllipsoidGeometry, EastAndALittleSouthIsNorthOfEast) {
  EXPECT_NEAR(SectionAzimuth(1.0, 0.2, 0.99, 0.5), 1.5052624690, 1e-10);
}

struct AzimuthCase {
  const char* what;
  double lat2, lon2;       // point 1 is (0.96, 0.18)
  double lowest, highest;  // the quadrant the azimuth must lie in, radians
};

void PrintTo(const AzimuthCase& c, std::ostream* out) {
  *out << c.what;
}

class AzimuthQuadrant : public testing::TestWithParam<AzimuthCase> {};

TEST_P(AzimuthQuadrant, LiesInItsQuadrant) {
  const AzimuthCase& c = GetParam();
  const double azimuth = SectionAzimuth(0.96, 0.18, c.lat2, c.lon2);
  EXPECT_GE(azimuth, c.lowest) << c.what;
  EXPECT_LT(azimuth, c.highest) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    AllQuadrants, AzimuthQuadrant,
    testing::Values(AzimuthCase{"north-east", 0.97, 0.19, 0.0, kPi / 2},
                    AzimuthCase{"south-east", 0.95, 0.19, kPi / 2, kPi},
                    AzimuthCase{"south-west", 0.95, 0.17, kPi, 3 * kPi / 2},
                    AzimuthCase{"north-west", 0.97, 0.17, 3 * kPi / 2, 2 * kPi},
                    AzimuthCase{"same latitude, east", 0.96, 0.19, 1.5, kPi / 2},
                    AzimuthCase{"same latitude, west", 0.96, 0.17, 3 * kPi / 2, 4.8},
                    // Far east and slightly south: the case the comparison of
                    // coordinates alone gets wrong.
                    AzimuthCase{"east, a hair south", 0.9599, 0.25, 0.0, kPi / 2}));

TEST(EllipsoidGeometry, MeridianAndCoincidentPoints) {
  EXPECT_EQ(SectionAzimuth(0.96, 0.18, 0.97, 0.18), 0.0);
  EXPECT_EQ(SectionAzimuth(0.96, 0.18, 0.95, 0.18), kPi);
  const double same = SectionAzimuth(0.96, 0.18, 0.96, 0.18);
  EXPECT_EQ(same, 0.0);
  EXPECT_FALSE(std::signbit(same));
  EXPECT_EQ(EllipsoidDistance(0.96, 0.18, 0.96, 0.18), 0.0);
}

// Two points 5 cm apart on one meridian where K rounds to exactly 1: both
// components of the direction are 0, so the azimuth is 0 and the distance
// the chord's arc.
TEST(EllipsoidGeometry, TwoNearPointsOnOneMeridian) {
  const double lat1 = 0.9575409057875086, lat2 = 0.9575408978461009;
  EXPECT_EQ(SectionAzimuth(lat1, 0.2, lat2, 0.2), 0.0);
  EXPECT_NEAR(EllipsoidDistance(lat1, 0.2, lat2, 0.2), 0.0507, 1e-4);
}

TEST(EllipsoidGeometry, DistanceIsAnArcOverTheChord) {
  // One minute of arc of latitude is close to 1852 m here.
  const double minute = 3.141592653589793 / (180.0 * 60.0);
  const double d = EllipsoidDistance(0.96, 0.18, 0.96 + minute, 0.18);
  EXPECT_NEAR(d, 1855.0, 5.0);
  double x1, y1, z1, x2, y2, z2;
  EllipsoidXYZ(1.0, 0.2, x1, y1, z1);
  EllipsoidXYZ(0.95, 0.3, x2, y2, z2);
  const double chord =
      std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
  EXPECT_NEAR(chord, 479658.3526, 1e-4);
  EXPECT_GT(EllipsoidDistance(1.0, 0.2, 0.95, 0.3), chord);
}

TEST(EllipsoidGeometry, EquatorAsPointOneGivesNaN) {
  EXPECT_TRUE(std::isnan(SectionAzimuth(0.0, 0.1, 0.5, 0.2)));
  EXPECT_TRUE(std::isnan(EllipsoidDistance(0.0, 0.1, 0.5, 0.2)));
  EXPECT_TRUE(std::isfinite(EllipsoidDistance(0.5, 0.2, 0.0, 0.1)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(SectionAzimuth(nan, 0.1, 0.5, 0.2)));
}

}  // namespace
}  // namespace skerrit
