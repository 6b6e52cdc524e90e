// The drawing counts against the engine's own: everywhere a line can be drawn
// (the whole area of positions, a grid over it, and next to each station,
// where the lanes bend most and the azimuths turn fastest) they agree far
// inside the 0.001 lane every vertex of a line keeps.
#include "engine/drawing_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/readings.h"
#include "engine/units.h"

namespace skerrit {
namespace {

// A millionth of a lane: a thousandth of what a vertex may miss by, so the
// tracer's own aim (a quarter of that) is never eaten into.
constexpr double kAgreementLanes = 1e-6;

std::vector<GeoPosition> PlacesToDraw(const PreparedChain& chain) {
  std::vector<GeoPosition> places;
  constexpr int kSteps = 24;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      places.push_back(
          {kLowestLatitudeMinutes + (kHighestLatitudeMinutes - kLowestLatitudeMinutes) * i / kSteps,
           kLowestLongitudeMinutes +
               (kHighestLongitudeMinutes - kLowestLongitudeMinutes) * j / kSteps});
    }
  }
  // 10 m to 2 km from each station, on all four sides.
  for (const detail::SurfacePoint& station : chain.station) {
    const GeoPosition at{RadiansToMinutes(station.lat), RadiansToMinutes(station.lon)};
    for (const double offset : {0.006, 0.1, 1.0}) {
      places.push_back({at.latMinutes + offset, at.lonMinutes});
      places.push_back({at.latMinutes - offset, at.lonMinutes});
      places.push_back({at.latMinutes, at.lonMinutes + offset});
      places.push_back({at.latMinutes, at.lonMinutes - offset});
    }
  }
  return places;
}

TEST(DrawingLanesTest, AgreeWithTheEngineWhereverLinesAreDrawn) {
  for (const ChainId id : {Chain7B, Chain10B, Chain0A, Chain9B}) {
    const PreparedChain chain = *PrepareChain(id);
    const DrawingChain drawing = PrepareDrawing(chain);
    SCOPED_TRACE(ChainName(id));
    for (const GeoPosition p : PlacesToDraw(chain)) {
      const std::array<double, 4> engine = LaneCountsAt(chain, p);
      const DrawingLanes fast = DrawingLanesAt(drawing, p);
      for (const Pattern pattern : kAllPatterns) {
        const std::size_t k = IndexOf(pattern);
        if (!HasPurplePattern(id) && pattern == Pattern::Purple) {
          EXPECT_TRUE(std::isnan(fast.counts[k]));
          continue;
        }
        ASSERT_NEAR(fast.counts[k], engine[k], kAgreementLanes)
            << "pattern " << k << " at " << p.latMinutes << ", " << p.lonMinutes;
      }
    }
  }
}

// The directions towards the stations are made of the sines and cosines the
// counts return: they must be those of the position and of each station's
// longitude difference.
TEST(DrawingLanesTest, GivesTheAnglesOfThePosition) {
  const PreparedChain chain = *PrepareChain(Chain7B);
  const DrawingChain drawing = PrepareDrawing(chain);
  const GeoPosition p{56 * 60 + 12.5, 9 * 60 + 47.25};
  const DrawingLanes lanes = DrawingLanesAt(drawing, p);
  const double lat = MinutesToRadians(p.latMinutes);
  const double lon = MinutesToRadians(p.lonMinutes);
  EXPECT_NEAR(lanes.sinLat, std::sin(lat), 1e-15);
  EXPECT_NEAR(lanes.cosLat, std::cos(lat), 1e-15);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(lanes.sinDlon[i], std::sin(chain.station[i].lon - lon), 1e-15) << i;
    EXPECT_NEAR(lanes.cosDlon[i], std::cos(chain.station[i].lon - lon), 1e-15) << i;
  }
}

}  // namespace
}  // namespace skerrit
