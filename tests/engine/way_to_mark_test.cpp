#include "engine/way_to_mark.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/calibration_build.h"
#include "engine/geodesic.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"

namespace skerrit {
namespace {

GeoPosition Degrees(double lat, double lon) {
  return {lat * 60.0, lon * 60.0};
}

struct GeodesicCase {
  const char* what;
  double lat1, lon1, lat2, lon2;  // degrees
  double metres, azimuth;         // degrees true
};

// The references are PROJ's geod_inverse (Karney's algorithm) on a = 6378388
// m, f = 1/297.
constexpr GeodesicCase kGeodesics[] = {
    {"east along a parallel", 56, 12, 56, 12.1, 6239.5831, 89.95854812},
    {"north on the meridian", 56, 12, 56.05, 12, 5567.3379, 0.0},
    {"south on the meridian", 56, 12, 55.95, 12, 5567.2922, 180.0},
    {"west along a parallel", 56, 12, 56, 11.9, 6239.5831, 270.04145188},
    // Where the lattice's section azimuth turns to the opposite way.
    {"east and a little south", 56, 12, 55.99, 12.5, 31221.7385, 91.83651000},
    {"south-east in the Kattegat", 57.5, 9.8, 57.3, 10.4, 42395.5943, 121.44148307},
    {"across the North Sea", 55.1, 3.2, 58.9, 8.7, 538909.8333, 36.02256816},
    {"a centimetre north", 56, 12, 56.0000001, 12, 0.0111, 0.0},
};

TEST(Geodesic, AgreesWithAnIndependentSolution) {
  for (const GeodesicCase& c : kGeodesics) {
    const Geodesic way = GeodesicBetween(Degrees(c.lat1, c.lon1), Degrees(c.lat2, c.lon2));
    EXPECT_NEAR(way.metres, c.metres, 1e-3) << c.what;
    EXPECT_NEAR(way.azimuthDegrees, c.azimuth, 1e-6) << c.what;
    EXPECT_GE(way.azimuthDegrees, 0.0) << c.what;
    EXPECT_LT(way.azimuthDegrees, 360.0) << c.what;
  }
}

TEST(Geodesic, SamePointAndNonFiniteInput) {
  const Geodesic same = GeodesicBetween(Degrees(56, 12), Degrees(56, 12));
  EXPECT_EQ(same.metres, 0.0);
  EXPECT_EQ(same.azimuthDegrees, 0.0);
  const Geodesic nan = GeodesicBetween(Degrees(56, 12), {std::nan(""), 720.0});
  EXPECT_TRUE(std::isnan(nan.metres));
  EXPECT_TRUE(std::isnan(nan.azimuthDegrees));
}

// Running the lanes left from the boat's readings lands on the mark's, on a
// chain with three patterns and on "0A", which has no purple.
TEST(WayToMark, LanesLeftRunTheBoatsReadingsOntoTheMarks) {
  for (const ChainId id : {Chain7B, Chain0A}) {
    const PreparedChain& chain = *PreparedChainOf(id);
    const GeoPosition boat = Degrees(57.2, 10.9);
    const GeoPosition mark = Degrees(57.25, 11.05);
    const WayToMark way = WayBetween(chain, boat, mark);
    const PositionReadings atBoat = ReadingsAt(chain, boat);
    const PositionReadings atMark = ReadingsAt(chain, mark);
    ASSERT_TRUE(way.red && way.green);
    EXPECT_NEAR(*atBoat.readings.red + *way.red, *atMark.readings.red, 1e-9);
    EXPECT_NEAR(*atBoat.readings.green + *way.green, *atMark.readings.green, 1e-9);
    EXPECT_EQ(way.purple.has_value(), id != Chain0A);
    EXPECT_NEAR(way.metres, GeodesicBetween(boat, mark).metres, 1e-9);
    // Going there and back: the lanes change sign, the bearing turns round.
    const WayToMark back = WayBetween(chain, mark, boat);
    EXPECT_NEAR(*back.red, -*way.red, 1e-9);
    EXPECT_NEAR(std::fmod(back.bearingDegrees - way.bearingDegrees + 360.0, 360.0), 180.0, 0.3);
  }
}

// A correction the same everywhere shifts the readings at both ends alike
// and leaves the lanes to run as they were.
TEST(WayToMark, ACorrectionCountsOnlyWhereItDiffersBetweenTheEnds) {
  const PreparedChain& chain = *PreparedChainOf(Chain7B);
  const GeoPosition boat = Degrees(57.2, 10.9), mark = Degrees(57.25, 11.05);
  const WayToMark plain = WayBetween(chain, boat, mark);
  const Calibration byHand = BuildCalibration({}, {{Chain7B, 0.3, -0.2, 0.1}});
  const WayToMark handWay = WayBetween(chain, boat, mark, &byHand);
  EXPECT_NEAR(*handWay.red, *plain.red, 1e-12);
  EXPECT_NEAR(*handWay.purple, *plain.purple, 1e-12);
}

}  // namespace
}  // namespace skerrit
