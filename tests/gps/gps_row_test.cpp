// skerrit-gps's row of a report where the track of the gpsfake tests does
// not go: outside the chain's coverage, outside the area of positions, and a
// report without a time or a fix.
#include "gpslog/gps_row.h"

#include <gtest/gtest.h>

#include <string>

namespace skerrit::gpslog {
namespace {

gps::GpsReport At(double lat, double lon) {
  gps::GpsReport report;
  report.mode = gps::FixMode::ThreeD;
  report.latDegrees = lat;
  report.lonDegrees = lon;
  report.timeUtcMs = 1799065801250;  // 2027-01-04T12:30:01.250Z
  return report;
}

TEST(GpsRow, WritesTheConvertersRowOfThePosition) {
  gps::GpsReport noFix;
  noFix.timeUtcMs = 1799065801000;
  struct Case {
    gps::GpsReport report;
    std::string row;
  };
  const Case cases[] = {
      // WGS84 0.036' south and 0.076' west of 45:00 N 2:00 E on the chains'
      // datum, far outside 7B's coverage: the converter's readings, to check
      // (skerrit-convert's row of "7B,45:00,2:00").
      {At(44.9994, 1.99873333),
       "2027-01-04T12:30:01.250Z,44.999400,1.998733,45:00.000,2:00.000,1I 20.281,2E 37.054,"
       "1B 74.188,Rød/Violet,42914,2262,24,check,uden korrektion; svag skæring; uden for "
       "kædens dækning\n"},
      // Outside the area of positions: refused as the converter refuses it.
      {At(30.0, 10.0),
       "2027-01-04T12:30:01.250Z,30.000000,10.000000,30:00.036,10:00.076,,,,,,,,error,"
       "lat: Position skal være imellem 40:00.00 og 70:00.00\n"},
      {noFix, "2027-01-04T12:30:01.000Z,,,,,,,,,,,,error,GPS: ingen fix\n"},
      {gps::GpsReport{}, ",,,,,,,,,,,,error,GPS: ingen fix\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GpsCsvRow(c.report, Chain7B), c.row);
}

}  // namespace
}  // namespace skerrit::gpslog
