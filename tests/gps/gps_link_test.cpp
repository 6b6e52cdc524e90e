// The GPS's state from the link and the newest report, and that report's
// position on the chains' datum.
#include "gps/gps_link.h"
#include "gps/gps_position.h"

#include <gtest/gtest.h>

#include <optional>

namespace skerrit::gps {
namespace {

GpsReport Fix(FixMode mode) {
  GpsReport report;
  report.mode = mode;
  report.latDegrees = 55.5;
  report.lonDegrees = 10.75;
  report.satellitesUsed = 9;
  report.hdop = 0.9;
  return report;
}

TEST(GpsLink, OnlyAFixWhileReportsArriveIsCurrent) {
  GpsReport noFix;
  struct Case {
    GpsLink link;
    std::optional<GpsReport> latest;
    GpsState state;
  };
  const Case cases[] = {
      {GpsLink::Reporting, Fix(FixMode::ThreeD), GpsState::Fix},
      {GpsLink::Reporting, noFix, GpsState::NoFix},
      {GpsLink::Reporting, std::nullopt, GpsState::NoFix},
      // The newest report holds a fix, but it is no longer current.
      {GpsLink::Silent, Fix(FixMode::ThreeD), GpsState::Silent},
      {GpsLink::NotAnswering, Fix(FixMode::ThreeD), GpsState::NotAnswering},
      {GpsLink::Connecting, Fix(FixMode::ThreeD), GpsState::Connecting},
      {GpsLink::Waiting, std::nullopt, GpsState::Connecting},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GpsStatusOf(c.link, c.latest).state, c.state) << static_cast<int>(c.link);
  const GpsStatus twoD = GpsStatusOf(GpsLink::Reporting, Fix(FixMode::TwoD));
  EXPECT_EQ(twoD.fixDimensions, 2);
  EXPECT_EQ(twoD.satellitesUsed, 9);
  EXPECT_EQ(twoD.hdop, 0.9);
}

TEST(GpsPosition, ShiftsWgs84OntoTheChainsDatum) {
  // The fixed shift: the chains' datum lies 0.036' north and 0.076' east of
  // WGS84.
  const auto position = ChainDatumPosition(Fix(FixMode::ThreeD));
  ASSERT_TRUE(position);
  EXPECT_NEAR(position->latMinutes, 55.5 * 60 + 0.036, 1e-9);
  EXPECT_NEAR(position->lonMinutes, 10.75 * 60 + 0.076, 1e-9);
  EXPECT_FALSE(ChainDatumPosition(GpsReport{}));
}

}  // namespace
}  // namespace skerrit::gps
