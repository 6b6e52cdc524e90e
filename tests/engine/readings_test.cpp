/*
 * Checks the step from a position to the texts of its lattice readings, and from a text back to a
 * lane count. ComputeReadings takes its position from a record and writes the texts and the pair
 * into the same record; LaneReadingText and LaneCountOfReading are run one after the other as a
 * round trip. ChoosePair takes no chain, so LoadChain has to come first and set the one it works
 * on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "engine/geometry.h"
#include "engine/lattice.h"
#include "engine/reading_text.h"

namespace skerrit {
namespace {

FixRecord RecordAt(ChainId chain, double latMinutes, double lonMinutes) {
  FixRecord record;
  record.chain = chain;
  record.latMinutes = latMinutes;
  record.lonMinutes = lonMinutes;
  return record;
}

// Angles are in minutes of arc, so 3360.0 is 56 degrees; the text "kept" means that
// ComputeReadings must leave the field alone.
struct ReadingsCase {
  ChainId chain;
  double latMinutes, lonMinutes;
  const char* red;
  const char* green;
  const char* purple;
  PatternPair pair;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; otherwise a failure shows the parameter as raw bytes.
void PrintTo(const ReadingsCase& c, std::ostream* out) {
  *out << "chain " << c.chain << " at " << c.latMinutes << "' " << c.lonMinutes << "'";
}

class ReadingsOfAPosition : public testing::TestWithParam<ReadingsCase> {};

TEST_P(ReadingsOfAPosition, WritesTheTextsAndThePair) {
  const ReadingsCase& c = GetParam();
  FixRecord record = RecordAt(c.chain, c.latMinutes, c.lonMinutes);
  // Filled beforehand to tell a text left unwritten from one written empty.
  std::strcpy(record.purpleReading, "kept");
  ComputeReadings(record);
  EXPECT_STREQ(record.redReading, c.red);
  EXPECT_STREQ(record.greenReading, c.green);
  EXPECT_STREQ(record.purpleReading, c.purple);
  EXPECT_EQ(record.pair, c.pair);
  EXPECT_EQ(record.latMinutes, c.latMinutes);
  EXPECT_EQ(record.lonMinutes, c.lonMinutes);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ReadingsOfAPosition,
    testing::Values(
        ReadingsCase{Chain7B, 3360.0, 660.0, "1B 22.149", "1A 32.087", "1B 57.099", RedPurple},
        ReadingsCase{Chain10B, 3480.0, 660.0, "1B 21.077", "1E 45.498", "1A 51.140", RedGreen},
        // "0A" writes no purple text and always names red/green.
        ReadingsCase{Chain0A, 3390.0, 900.0, "1A 5.808", "1C 41.611", "kept", RedGreen},
        // West of the red slave of "9B": zone 20, decade digit 3.
        ReadingsCase{Chain9B, 3300.0, 500.0, "3A 0.583", "1B 38.676", "1H 69.009", RedPurple}));

// At this position ComputeReadings gives "0A" red/green but the plain choice is green/purple, so
// the fixed pair is a rule of ComputeReadings, not of ChoosePair.
TEST(ChoosePair, ZeroAOnItsOwnWouldLeaveOutRed) {
  double r = 0, g = 0, p = 0;
  LoadChain(Chain0A, r, g, p);
  // ChoosePair takes radians: 3390.0 minutes are 56.5 degrees, about 0.986.
  const double to_radians = 0.016666666666666666 * 0.017453292519943;
  EXPECT_EQ(ChoosePair(3390.0 * to_radians, 900.0 * to_radians), GreenPurple);
}

TEST(ChoosePair, NaNPositionGivesRedGreen) {
  double r = 0, g = 0, p = 0;
  LoadChain(Chain7B, r, g, p);
  EXPECT_EQ(ChoosePair(std::numeric_limits<double>::quiet_NaN(), 0.2), RedGreen);
}

TEST(ComputeReadings, AtTheMasterEveryCountIsZero) {
  const ChainEntry& chain = ChainTable[Chain7B];
  // 180 * 60 / pi, as the table holds its stations in radians and the record wants minutes.
  const double to_minutes = 3437.74677078494;
  FixRecord record =
      RecordAt(Chain7B, chain.stationLat[0] * to_minutes, chain.stationLon[0] * to_minutes);
  ComputeReadings(record);
  for (const char* text : {record.redReading, record.greenReading, record.purpleReading}) {
    const std::string reading(text);
    EXPECT_EQ(reading.substr(0, 3), "1A ") << reading;
  }
  // Rounding on the way through minutes can leave the count a hair below zero, which prints with
  // its sign.
  EXPECT_TRUE(std::string(record.redReading) == "1A 0.000" ||
              std::string(record.redReading) == "1A -0.000");
}

TEST(ComputeReadings, NonFiniteCountGivesNoReading) {
  FixRecord record = RecordAt(Chain7B, std::numeric_limits<double>::quiet_NaN(), 600.0);
  ComputeReadings(record);
  EXPECT_STREQ(record.redReading, "");
  EXPECT_STREQ(record.greenReading, "");
}

struct LaneTextCase {
  double laneCount;
  int pattern;
  const char* text;
};

void PrintTo(const LaneTextCase& c, std::ostream* out) {
  *out << c.laneCount << " lanes of pattern " << c.pattern;
}

class LaneText : public testing::TestWithParam<LaneTextCase> {};

TEST_P(LaneText, Writes) {
  const LaneTextCase& c = GetParam();
  const std::string text = LaneReadingText(c.laneCount, c.pattern);
  EXPECT_EQ(text, c.text) << c.laneCount;
  // Read back, the text stands for the same count to its three decimals.
  if (!text.empty()) {
    // Three decimals round by at most 0.0005, also across a zone's end: 47.9998 is written "1C
    // 0.000" and read back as 48.0, 0.0002 off.
    EXPECT_NEAR(LaneCountOfReading(text, c.pattern), c.laneCount, 0.0005);
  }
}

TEST(LaneText, WithoutALaneNumberThereIsNoCount) {
  EXPECT_TRUE(std::isnan(LaneCountOfReading("", 1)));
  EXPECT_TRUE(std::isnan(LaneCountOfReading("1C ", 1)));
  EXPECT_TRUE(std::isnan(LaneCountOfReading("1C 5.000", 4)));
}

// A zone is 24 red, 18 green or 30 purple lanes (patterns 1, 2, 3), numbered from 0, 30 and 50;
// ten zones, A to J, share a leading digit. So 227.611 green lanes are 12 zones and 11.611 lanes:
// the third zone of digit 2, and 30 + 11.611 gives "2C 41.611".
INSTANTIATE_TEST_SUITE_P(
    Zones, LaneText,
    testing::Values(LaneTextCase{0.0, 1, "1A 0.000"}, LaneTextCase{-0.00001, 1, "1A -0.000"},
                    LaneTextCase{30.0, 3, "1B 50.000"}, LaneTextCase{227.611, 2, "2C 41.611"},
                    LaneTextCase{9 * 24 + 5.0, 1, "1J 5.000"},
                    LaneTextCase{10 * 24 + 5.0, 1, "2A 5.000"},
                    LaneTextCase{19 * 24 + 23.999, 1, "2J 23.999"},
                    LaneTextCase{480.583, 1, "3A 0.583"}, LaneTextCase{520.521, 1, "3B 16.521"},
                    // An exact multiple of a zone starts the next zone.
                    LaneTextCase{48.0, 1, "1C 0.000"},
                    // Just below a zone's end prints as the start of the next,
                    // which the reading fields accept.
                    LaneTextCase{47.9998, 1, "1C 0.000"}, LaneTextCase{35.9996, 2, "1C 30.000"},
                    LaneTextCase{59.9997, 3, "1C 50.000"},
                    LaneTextCase{9 * 24 + 23.9996, 1, "2A 0.000"},
                    LaneTextCase{47.9994, 1, "1B 23.999"},
                    LaneTextCase{std::numeric_limits<double>::quiet_NaN(), 1, ""},
                    LaneTextCase{std::numeric_limits<double>::infinity(), 2, ""},
                    LaneTextCase{1e300, 3, ""}, LaneTextCase{5.0, 4, ""}));

}  // namespace
}  // namespace skerrit
