// The GPS's times, read from gpsd's ISO 8601 and written back.
#include "gps/utc_time.h"

#include <gtest/gtest.h>

#include <optional>

namespace skerrit::gps {
namespace {

TEST(UtcTime, ReadsGpsdsTimes) {
  // Reference values: `date -u -d TEXT +%s` (GNU coreutils), times 1000.
  struct Case {
    const char* text;
    std::optional<std::int64_t> ms;
  };
  const Case cases[] = {
      {"2027-01-04T12:30:01.250Z", 1799065801250},
      {"2027-01-04T12:30:01Z", 1799065801000},
      {"2027-01-04T12:30:01.2Z", 1799065801200},
      {"2027-01-04T12:30:01.123456789Z", 1799065801123},  // rounded down
      {"1980-01-06T00:00:00.000Z", 315964800000},         // the GPS's epoch
      {"2024-02-29T23:59:59Z", 1709251199000},            // a leap day
      {"2100-03-01T00:00:00Z", 4107542400000},            // after 2100's 28 February
      {"2023-02-29T00:00:00Z", std::nullopt},
      {"2100-02-29T00:00:00Z", std::nullopt},
      {"2027-13-01T00:00:00Z", std::nullopt},
      {"2027-01-04T24:00:00Z", std::nullopt},
      {"2027-01-04T12:60:00Z", std::nullopt},
      {"2016-12-31T23:59:60Z", std::nullopt},  // a leap second: gpsd does not send one
      {"2027-01-04T12:30:01", std::nullopt},
      {"2027-01-04T12:30:01+01:00", std::nullopt},
      {"2027-01-04 12:30:01Z", std::nullopt},
      {"2027-01-04T12:30:01.Z", std::nullopt},
      {"2027-01-04T12:30:01,5Z", std::nullopt},
      {"1979-12-31T23:59:59Z", std::nullopt},
      {"+027-01-04T12:30:01Z", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadUtcTime(c.text), c.ms) << c.text;
}

TEST(UtcTime, WritesWhatItReads) {
  for (const char* text :
       {"2027-01-04T12:30:01.250Z", "1980-01-06T00:00:00.000Z", "2024-02-29T23:59:59.999Z",
        "2199-12-31T23:59:59.000Z", "2000-03-01T00:00:00.001Z"}) {
    const auto ms = ReadUtcTime(text);
    ASSERT_TRUE(ms) << text;
    EXPECT_EQ(UtcTimeText(*ms), text);
  }
}

}  // namespace
}  // namespace skerrit::gps
