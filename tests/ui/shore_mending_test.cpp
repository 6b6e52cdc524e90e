// The needles of the coarser coast mended on small constructed shores: a
// spike taken out whole, the ends of an open piece kept, a true corner kept;
// an islet cut to a sliver or to two points dropped, a small square islet
// kept.
#include "ui/map/shore_mending.h"

#include <gtest/gtest.h>

#include <vector>

namespace skerrit {
namespace {

// Points a few minutes of arc apart off Skagen, WGS84.
constexpr double kLat = 3464.0;
constexpr double kLon = 640.0;

std::vector<GeoPosition> Shore(std::initializer_list<std::pair<double, double>> offsets) {
  std::vector<GeoPosition> points;
  for (const auto& [north, east] : offsets)
    points.push_back({kLat + north, kLon + east});
  return points;
}

void ExpectSame(const std::vector<GeoPosition>& got, const std::vector<GeoPosition>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].latMinutes, expected[k].latMinutes) << k;
    EXPECT_EQ(got[k].lonMinutes, expected[k].lonMinutes) << k;
  }
}

TEST(ShoreMendingTest, SpikesGoAndTheRestStays) {
  const struct {
    const char* name;
    std::vector<GeoPosition> shore;
    std::vector<GeoPosition> mended;
  } cases[] = {
      // A river mouth cut to a line: out 2' north and back along it.
      {"out and back", Shore({{0, 0}, {0, 1}, {2, 1.01}, {0.2, 1.0}, {0, 2}}),
       Shore({{0, 0}, {0, 1}, {0.2, 1.0}, {0, 2}})},
      // A needle of several points, each a spike once the one past it is gone.
      {"needle of three",
       Shore({{0, 0}, {0, 1}, {1, 1}, {2, 1.001}, {1.5, 1.0}, {0.5, 1.0}, {0, 2}}),
       Shore({{0, 0}, {0, 1}, {0.5, 1.0}, {0, 2}})},
      {"repeated point", Shore({{0, 0}, {0, 1}, {0, 1}, {1, 1}}), Shore({{0, 0}, {0, 1}, {1, 1}})},
      // A sharp true corner, 9 degrees, and an open piece whose last step
      // doubles back: its ends meet the bin's edges and stay.
      {"sharp corner", Shore({{0, 0}, {1, 0}, {0, 0.3}}), Shore({{0, 0}, {1, 0}, {0, 0.3}})},
      {"ends kept", Shore({{0, 0}, {0, 1}, {0, 0.5}}), Shore({{0, 0}, {0, 0.5}})},
      // A ring closed at the tip of its spike: the spike goes, the ring stays closed.
      {"spike at the closing point",
       Shore({{3, 0.001}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {3, 0.001}}),
       Shore({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSame(WithoutSpikes(c.shore), c.mended);
  }
}

TEST(ShoreMendingTest, SliversOfIsletsAreDropped) {
  const struct {
    const char* name;
    std::vector<GeoPosition> ring;
    bool drawn;
  } cases[] = {
      {"two points", Shore({{0, 0}, {0, 1}, {0, 0}}), false},
      {"one point", Shore({{0, 0}, {0, 0}}), false},
      // 3' long, 0.1' wide at its base: the needle the intermediate data make
      // of an islet; and a strip as long, 50 m wide, square at its ends.
      {"needle", Shore({{0, 0}, {3, 0.05}, {0, 0.1}, {0, 0}}), false},
      {"strip", Shore({{0, 0}, {3, 0}, {3, 0.05}, {0, 0.05}, {0, 0}}), false},
      {"zero area", Shore({{0, 0}, {1, 1}, {2, 2}, {0, 0}}), false},
      // 0.1' (185 m) north by as many minutes east, and a sandbar about eight
      // times as long as wide.
      {"small square", Shore({{0, 0}, {0, 0.1}, {0.1, 0.1}, {0.1, 0}, {0, 0}}), true},
      {"sandbar", Shore({{0, 0}, {0, 3.2}, {0.2, 3.2}, {0.2, 0}, {0, 0}}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MendedShore(c.ring).has_value(), c.drawn);
  }
  // An open piece is never dropped: it ends on its bin's edges, which close it.
  EXPECT_TRUE(MendedShore(Shore({{0, 0}, {0, 1}})));
}

}  // namespace
}  // namespace skerrit
