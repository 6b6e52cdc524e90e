/*
 * Checks how a position becomes lane readings and a pattern pair, and how a lane count becomes its
 * text. The worked examples go through two routes that must agree: ComputeReadings, which fills a
 * record in place, and ReadingsAt, which returns numbers that ReadingText then writes. The pair
 * choice and the text writer are also tested alone, the writer with its inverse
 * LaneCountOfReading. The two-argument ChoosePair is given no chain, so those tests call LoadChain
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "engine/geometry.h"
#include "engine/readings.h"
#include "engine/units.h"
#include "record/lattice.h"
#include "tests/record/record_test_support.h"
#include "text/reading_text.h"

namespace skerrit {
namespace {

using test::RecordAt;

// The position is in minutes of arc, so 3360.0 is 56 degrees. `purple` is what the record holds
// afterwards, which for "0A" is the text put there beforehand.
struct ReadingsCase {
  ChainId chain;
  double latMinutes, lonMinutes;
  const char* red;
  const char* green;
  const char* purple;
  PatternPair pair;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadingsCase.
void PrintTo(const ReadingsCase& c, std::ostream* out) {
  *out << "chain " << c.chain << " at " << c.latMinutes << "' " << c.lonMinutes << "'";
}

class ReadingsOfAPosition : public testing::TestWithParam<ReadingsCase> {};

TEST_P(ReadingsOfAPosition, WritesTheTextsAndThePair) {
  const ReadingsCase& c = GetParam();
  FixRecord record = RecordAt(c.chain, c.latMinutes, c.lonMinutes);
  // A marker that shows whether ComputeReadings touches the purple field: "0A" must leave it, the
  // other chains must overwrite it.
  std::strcpy(record.purpleReading, "kept");
  ComputeReadings(record);
  EXPECT_STREQ(record.redReading, c.red);
  EXPECT_STREQ(record.greenReading, c.green);
  EXPECT_STREQ(record.purpleReading, c.purple);
  EXPECT_EQ(record.pair, c.pair);
  EXPECT_EQ(record.latMinutes, c.latMinutes);
  EXPECT_EQ(record.lonMinutes, c.lonMinutes);

  // This is the engine's ReadingsAt, not the helper of that name in skerrit::test, from which only
  // RecordAt is brought in. Having no earlier text to keep, it gives an empty purple text for
  // "0A".
  const PositionReadings value =
      ReadingsAt(*PrepareChain(c.chain), GeoPosition{c.latMinutes, c.lonMinutes});
  EXPECT_EQ(ReadingText(value.readings.red, Pattern::Red), c.red);
  EXPECT_EQ(ReadingText(value.readings.green, Pattern::Green), c.green);
  EXPECT_EQ(ReadingText(value.readings.purple, Pattern::Purple),
            c.chain == Chain0A ? "" : c.purple);
  EXPECT_EQ(value.pair, c.pair);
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

// At the same position ComputeReadings names red/green for "0A", so that rule is applied outside
// ChoosePair. Both overloads must keep giving the unadjusted choice.
TEST(ChoosePair, ZeroAOnItsOwnWouldLeaveOutRed) {
  double r = 0, g = 0, p = 0;
  LoadChain(Chain0A, r, g, p);
  EXPECT_EQ(ChoosePair(MinutesToRadians(3390.0), MinutesToRadians(900.0)), GreenPurple);
  EXPECT_EQ(ChoosePair(*PrepareChain(Chain0A), GeoPosition{3390.0, 900.0}), GreenPurple);
}

TEST(ChoosePair, NaNPositionGivesRedGreen) {
  double r = 0, g = 0, p = 0;
  LoadChain(Chain7B, r, g, p);
  EXPECT_EQ(ChoosePair(std::numeric_limits<double>::quiet_NaN(), 0.2), RedGreen);
  EXPECT_EQ(
      ChoosePairAtRadians(*PrepareChain(Chain7B), std::numeric_limits<double>::quiet_NaN(), 0.2),
      RedGreen);
}

// A zero count reads 0.000 in red, 30.000 in green and 50.000 in purple, so the three texts share
// only the zone "1A". The station goes from radians to minutes and back, and a tiny remainder may
// be negative, hence the two red texts.
TEST(ComputeReadings, AtTheMasterEveryCountIsZero) {
  const ChainEntry& chain = ChainTable[Chain7B];
  FixRecord record = RecordAt(Chain7B, RadiansToMinutes(chain.stationLat[0]),
                              RadiansToMinutes(chain.stationLon[0]));
  ComputeReadings(record);
  for (const char* text : {record.redReading, record.greenReading, record.purpleReading}) {
    const std::string reading(text);
    EXPECT_EQ(reading.substr(0, 3), "1A ") << reading;
  }
  EXPECT_TRUE(std::string(record.redReading) == "1A 0.000" ||
              std::string(record.redReading) == "1A -0.000");
}

TEST(ComputeReadings, NonFiniteCountGivesNoReading) {
  FixRecord record = RecordAt(Chain7B, std::numeric_limits<double>::quiet_NaN(), 600.0);
  ComputeReadings(record);
  EXPECT_STREQ(record.redReading, "");
  EXPECT_STREQ(record.greenReading, "");
}

constexpr Pattern kRed = Pattern::Red;
constexpr Pattern kGreen = Pattern::Green;
constexpr Pattern kPurple = Pattern::Purple;
// A value outside the three patterns, for which the writer must give an empty text and the reader
// NaN.
constexpr Pattern kNoPattern = static_cast<Pattern>(4);

struct LaneTextCase {
  double laneCount;
  Pattern pattern;
  const char* text;
};

void PrintTo(const LaneTextCase& c, std::ostream* out) {
  *out << c.laneCount << " lanes of pattern " << static_cast<int>(c.pattern);
}

class LaneText : public testing::TestWithParam<LaneTextCase> {};

TEST_P(LaneText, Writes) {
  const LaneTextCase& c = GetParam();
  const std::string text = LaneReadingText(c.laneCount, c.pattern);
  EXPECT_EQ(text, c.text) << c.laneCount;
  // Written into a record's field over whatever it held, the same text.
  char field[kReadingSize];
  // Leaves no terminator in the field, so the comparison below holds only if StoreLaneReadingText
  // writes its own.
  std::memset(field, 'x', sizeof field);
  StoreLaneReadingText(c.laneCount, c.pattern, field);
  EXPECT_EQ(std::string(field), c.text) << c.laneCount;
  // Read back, the text stands for the same count to its three decimals.
  if (!text.empty()) {
    // Half of the last decimal, the most that rounding can move a count: 47.9998 reads back as 48.
    // Empty texts are skipped because they read as NaN, which is near nothing.
    EXPECT_NEAR(LaneCountOfReading(text, c.pattern), c.laneCount, 0.0005);
  }
}

TEST(LaneText, WithoutALaneNumberThereIsNoCount) {
  EXPECT_TRUE(std::isnan(LaneCountOfReading("", kRed)));
  EXPECT_TRUE(std::isnan(LaneCountOfReading("1C ", kRed)));
  EXPECT_TRUE(std::isnan(LaneCountOfReading("1C 5.000", kNoPattern)));
}

// A red zone has 24 lanes counted from 0, a green one 18 from 30, a purple one 30 from 50. Letters
// run from A to J, then the digit goes up. Green 227.611 is 12 zones of 18 and 11.611 lanes: zone
// 12 is "2C", and 30 + 11.611 gives 41.611.
INSTANTIATE_TEST_SUITE_P(
    Zones, LaneText,
    testing::Values(
        LaneTextCase{0.0, kRed, "1A 0.000"}, LaneTextCase{-0.00001, kRed, "1A -0.000"},
        LaneTextCase{30.0, kPurple, "1B 50.000"}, LaneTextCase{227.611, kGreen, "2C 41.611"},
        LaneTextCase{9 * 24 + 5.0, kRed, "1J 5.000"}, LaneTextCase{10 * 24 + 5.0, kRed, "2A 5.000"},
        LaneTextCase{19 * 24 + 23.999, kRed, "2J 23.999"}, LaneTextCase{480.583, kRed, "3A 0.583"},
        LaneTextCase{520.521, kRed, "3B 16.521"},
        // An exact multiple of a zone starts the next zone.
        LaneTextCase{48.0, kRed, "1C 0.000"},
        // Just below a zone's end prints as the start of the next,
        // which the reading fields accept.
        LaneTextCase{47.9998, kRed, "1C 0.000"}, LaneTextCase{35.9996, kGreen, "1C 30.000"},
        LaneTextCase{59.9997, kPurple, "1C 50.000"},
        LaneTextCase{9 * 24 + 23.9996, kRed, "2A 0.000"}, LaneTextCase{47.9994, kRed, "1B 23.999"},
        LaneTextCase{std::numeric_limits<double>::quiet_NaN(), kRed, ""},
        LaneTextCase{std::numeric_limits<double>::infinity(), kGreen, ""},
        LaneTextCase{1e300, kPurple, ""}, LaneTextCase{5.0, kNoPattern, ""}));

}  // namespace
}  // namespace skerrit
