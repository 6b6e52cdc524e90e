// The box's tests take their bounds in, and a NaN makes every test false, so
// that a position that failed to compute is never drawn or kept.
#include "engine/geo_box.h"

#include <gtest/gtest.h>

#include <limits>

namespace skerrit {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Bounds run south, west, north, east in minutes of arc, so the box spans 55 to 57 degrees north
// and 5 to 8 degrees east.
constexpr LatticeRegion kBox{3300.0, 300.0, 3420.0, 480.0};

TEST(GeoBox, ContainsPositionsOnItsBoundsAndNoneBeyondOrNaN) {
  struct Case {
    GeoPosition p;
    bool inside;
  };
  const Case cases[] = {
      {{3360.0, 400.0}, true},   {{3300.0, 300.0}, true},   {{3420.0, 480.0}, true},
      {{3299.99, 400.0}, false}, {{3360.0, 480.01}, false}, {{kNaN, 400.0}, false},
      {{3360.0, kNaN}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Contains(kBox, c.p), c.inside) << c.p.latMinutes << " " << c.p.lonMinutes;
}

TEST(GeoBox, ContainsAndOverlapsBoxesEdgeIncluded) {
  const LatticeRegion same = kBox;
  // Shares just the corner 3420, 480 with kBox, the least contact that still counts as overlap.
  const LatticeRegion touching{3420.0, 480.0, 3500.0, 600.0};
  // Its longitudes equal those of kBox, so the gap of 0.01 minute in latitude alone has to rule
  // out the overlap.
  const LatticeRegion apart{3420.01, 300.0, 3500.0, 480.0};
  const LatticeRegion wider = Widened(kBox, 1.0, 2.0);
  EXPECT_TRUE(Contains(kBox, same));
  EXPECT_TRUE(Contains(wider, kBox));
  EXPECT_FALSE(Contains(kBox, wider));
  EXPECT_TRUE(Overlaps(kBox, touching));
  EXPECT_TRUE(Overlaps(touching, kBox));
  EXPECT_FALSE(Overlaps(kBox, apart));
  // The other three bounds match kBox, so nothing but the NaN can make this false.
  EXPECT_FALSE(Overlaps(kBox, LatticeRegion{kNaN, 300.0, 3420.0, 480.0}));
  EXPECT_DOUBLE_EQ(wider.southMinutes, 3299.0);
  EXPECT_DOUBLE_EQ(wider.eastMinutes, 482.0);
}

TEST(GeoBox, IsEmptyWhenABoundDoesNotExceedItsOppositeOrIsNaN) {
  EXPECT_FALSE(IsEmpty(kBox));
  EXPECT_TRUE(IsEmpty(LatticeRegion{3300.0, 300.0, 3300.0, 480.0}));
  EXPECT_TRUE(IsEmpty(LatticeRegion{3300.0, 480.0, 3420.0, 300.0}));
  // A plain test for north <= south would be false for a NaN and call this box non-empty.
  EXPECT_TRUE(IsEmpty(LatticeRegion{3300.0, 300.0, kNaN, 480.0}));
}

}  // namespace
}  // namespace skerrit
