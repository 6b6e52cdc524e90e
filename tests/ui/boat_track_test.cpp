// The boat's track: one point a second at most, the last hour only, broken
// where the GPS was silent, and never more than its bound however long the
// voyage or however fast the reports.
#include "ui/chart/boat_track.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace skerrit {
namespace {

TEST(BoatTrack, KeepsTheLastHourOnePointASecond) {
  BoatTrack track;
  // Two hours of reports ten a second.
  const std::int64_t end = 2 * kTrackSpanMs;
  for (std::int64_t at = 0; at <= end; at += 100)
    track.Add({3420.0 + static_cast<double>(at) * 1e-6, 660.0}, at);
  ASSERT_LE(track.Points().size(), kTrackMostPoints);
  EXPECT_EQ(track.Points().size(), kTrackMostPoints);
  EXPECT_EQ(track.Points().front().atMs, end - kTrackSpanMs);
  EXPECT_EQ(track.Points().back().atMs, end);
  for (const TrackPoint& point : track.Points())
    EXPECT_FALSE(point.breaksBefore);
}

TEST(BoatTrack, BreaksAtASilenceAndStartsAnewWhenTimeGoesBack) {
  BoatTrack track;
  track.Add({3420.0, 660.0}, 0);
  track.Add({3420.1, 660.0}, 1'000);
  track.Add({3421.0, 661.0}, 1'000 + kTrackGapMs);  // after a silence
  ASSERT_EQ(track.Points().size(), 3u);
  EXPECT_FALSE(track.Points()[1].breaksBefore);
  EXPECT_TRUE(track.Points()[2].breaksBefore);
  // The first point after the hour's end has nothing before it to break from.
  track.Add({3422.0, 661.0}, kTrackSpanMs + 5'000);
  EXPECT_FALSE(track.Points().front().breaksBefore);
  track.Add({3420.0, 660.0}, 500);
  ASSERT_EQ(track.Points().size(), 1u);
  EXPECT_EQ(track.Points().front().atMs, 500);
}

}  // namespace
}  // namespace skerrit
