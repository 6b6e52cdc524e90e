#include "cli/crossing_check.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/lattice.h"
#include "engine/reading_text.h"

namespace skerrit::cli {
namespace {

FixRecord ReadingsAt(ChainId chain, double latMinutes, double lonMinutes) {
  FixRecord record;
  record.chain = chain;
  record.latMinutes = latMinutes;
  record.lonMinutes = lonMinutes;
  ComputeReadings(record);
  return record;
}

void SetReading(char (&reading)[kReadingSize], const std::string& text) {
  StoreReadingText(text, reading);
}

TEST(FixAgreesWithReadings, ComparesLanesAcrossZones) {
  FixRecord fix = ReadingsAt(Chain7B, 3369.0, 613.0);  // 56:09.000, 10:13.000
  ASSERT_STREQ(fix.redReading, "1A 0.059");
  EXPECT_TRUE(FixAgreesWithReadings(fix));

  // Up to 0.1 lane apart agrees; more, or a whole zone on, does not.
  SetReading(fix.redReading, "1A 0.139");
  EXPECT_TRUE(FixAgreesWithReadings(fix));  // within 0.1 lane
  SetReading(fix.redReading, "1A 0.259");
  EXPECT_FALSE(FixAgreesWithReadings(fix));
  SetReading(fix.redReading, "1B 0.059");  // a whole zone on
  EXPECT_FALSE(FixAgreesWithReadings(fix));

  // The purple reading 1C 72.532 is 22.532 lanes into zone C; the end of zone
  // B written past its 30 lanes is the same place.
  fix = ReadingsAt(Chain7B, 3369.0, 613.0);
  ASSERT_STREQ(fix.purpleReading, "1C 72.532");
  SetReading(fix.purpleReading, "1B 102.532");
  EXPECT_TRUE(FixAgreesWithReadings(fix));
  SetReading(fix.purpleReading, "1C 62.532");
  EXPECT_FALSE(FixAgreesWithReadings(fix));
  // An empty reading has nothing to disagree with; an unreadable one disagrees.
  SetReading(fix.purpleReading, "");
  EXPECT_TRUE(FixAgreesWithReadings(fix));
  SetReading(fix.purpleReading, "x");
  EXPECT_FALSE(FixAgreesWithReadings(fix));
}

TEST(FixAgreesWithReadings, IgnoresThePurpleReadingOfChainZeroA) {
  FixRecord fix = ReadingsAt(Chain0A, 3360.0, 940.0);
  SetReading(fix.purpleReading, "1E 60.000");
  EXPECT_TRUE(FixAgreesWithReadings(fix));
  SetReading(fix.greenReading, "1A 30.000");
  EXPECT_FALSE(FixAgreesWithReadings(fix));
}

}  // namespace
}  // namespace skerrit::cli
