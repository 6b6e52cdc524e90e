#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "engine/fix.h"
#include "engine/fix_step.h"
#include "engine/geometry.h"
#include "engine/units.h"
#include "record/lattice.h"
#include "tests/record/record_test_support.h"
#include "text/reading_text.h"

namespace skerrit {
namespace {

using test::ReadingsAt;

// Metres between two positions given in minutes of arc.
double MetresBetween(double lat1, double lon1, double lat2, double lon2) {
  return test::MetresBetween({lat1, lon1}, {lat2, lon2});
}

double Baseline(ChainId chain, int slave) {
  const ChainEntry& c = ChainTable[chain];
  return EllipsoidDistance(c.stationLat[0], c.stationLon[0], c.stationLat[slave],
                           c.stationLon[slave]);
}

TEST(SolveFix, ReadingsStandForTheirPathDifferences) {
  FixRecord record;
  record.chain = Chain9B;
  std::strcpy(record.redReading, "3B 16.521");
  std::strcpy(record.greenReading, "2C 41.611");
  std::strcpy(record.purpleReading, "1B 50.000");
  record.latMinutes = 3300.0;
  record.lonMinutes = 500.0;
  record.pair = RedGreen;
  const ReadingOffsets offsets = OffsetsOfReadings(*PrepareChain(Chain9B), record);
  const ChainEntry& chain = ChainTable[Chain9B];
  // Zone 21 of red, zone 12 of green, zone 1 of purple.
  EXPECT_NEAR(offsets.Of(Pattern::Red),
              (21 * 24 + 16.521) * chain.redWavelength - Baseline(Chain9B, 1), 1e-6);
  EXPECT_NEAR(offsets.Of(Pattern::Green), 227.611 * chain.greenWavelength - Baseline(Chain9B, 2),
              1e-6);
  EXPECT_NEAR(offsets.Of(Pattern::Purple), 30 * chain.purpleWavelength - Baseline(Chain9B, 3),
              1e-6);
}

// Readings written at a position lead back to it from a start a few minutes
// of arc away, with the pair named there and with the pair chosen by geometry.
// The grid covers each chain's area away from its stations, where lanes are
// too wide or too curved for a fix from a distant start.
struct Area {
  ChainId chain;
  double latFrom, latTo;  // offsets from the middle of the four stations, minutes of arc
  double lonFrom, lonTo;
};

void PrintTo(const Area& area, std::ostream* out) {
  *out << "chain " << area.chain;
}

// Starts off the position diagonally and along one axis only, as a user who
// types the chart's nearest latitude line does; minutes of arc.
struct StartOffset {
  double north, east;
};
constexpr StartOffset kStartOffsets[] = {{3, -3}, {-5, 5}, {4, 0}, {-2, 0}, {0, 5}, {0, -1}};

class RoundTrip : public testing::TestWithParam<Area> {};

TEST_P(RoundTrip, ReturnsThePositionWithinAFewMetres) {
  const Area& area = GetParam();
  const ChainEntry& chain = ChainTable[area.chain];
  double mid_lat = 0, mid_lon = 0;
  for (int i = 0; i < 4; ++i) {
    mid_lat += chain.stationLat[i] * kMinutesPerRadian / 4;
    mid_lon += chain.stationLon[i] * kMinutesPerRadian / 4;
  }
  int checked = 0;
  for (double dlat = area.latFrom; dlat <= area.latTo; dlat += 10) {
    for (double dlon = area.lonFrom; dlon <= area.lonTo; dlon += 10) {
      const double lat = mid_lat + dlat, lon = mid_lon + dlon;
      bool near_station = false;
      for (int i = 0; i < 4; ++i) {
        near_station |= EllipsoidDistance(chain.stationLat[i], chain.stationLon[i],
                                          lat / kMinutesPerRadian, lon / kMinutesPerRadian) < 15000;
      }
      if (near_station)
        continue;
      const FixRecord readings = ReadingsAt(area.chain, lat, lon);
      for (const PatternPair asked : {readings.pair, Auto}) {
        for (const StartOffset& start : kStartOffsets) {
          FixRecord fix = readings;
          fix.pair = asked;
          fix.latMinutes += start.north;
          fix.lonMinutes += start.east;
          ASSERT_EQ(SolveFix(fix), 1) << lat << " " << lon;
          EXPECT_LT(MetresBetween(lat, lon, fix.latMinutes, fix.lonMinutes), 5.0)
              << lat << " " << lon << " pair " << asked;
          EXPECT_NE(fix.pair, Auto);
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 40);
}

INSTANTIATE_TEST_SUITE_P(EveryChain, RoundTrip,
                         testing::Values(Area{Chain7B, -20, 20, -30, 30},
                                         Area{Chain10B, -20, 20, -30, 30},
                                         // North of this the lanes of green widen
                                         // behind the master.
                                         Area{Chain0A, -20, 10, -30, 30},
                                         Area{Chain9B, -20, 20, -30, 30}));

// A start due west of the mark: the first step corrects the longitude by a
// hair and the latitude by 4.5 degrees. Settling on the small one alone
// reported 57:36.094 / 12:31.998, 49 km off.
TEST(SolveFix, SettlesOnlyWhenBothCorrectionsAreSmall) {
  FixRecord fix;
  fix.chain = Chain10B;
  std::strcpy(fix.greenReading, "2B 35.593");
  std::strcpy(fix.purpleReading, "1B 66.824");
  fix.latMinutes = 57 * 60.0;
  fix.lonMinutes = 12 * 60.0 + 32.0;
  fix.pair = GreenPurple;
  ASSERT_EQ(SolveFix(fix), 1);
  // Readings written at 57:10.000 / 12:42.000.
  EXPECT_LT(MetresBetween(57 * 60.0 + 10.0, 12 * 60.0 + 42.0, fix.latMinutes, fix.lonMinutes), 5.0);
}

// The engine computes with the lane counts of the texts, the record with the
// texts themselves: a count splits into the text's zone and lane number but
// for the last bits of the count, so the offsets differ by a bit or two of
// their sums and the fixes agree far below a thousandth of a minute.
TEST(SolveFix, TheLaneCountsOfTheTextsGiveTheRecordsFix) {
  constexpr double kOffsetMetres = 1e-9;
  constexpr double kFixMinutes = 1e-9;
  int compared = 0;
  for (const ChainId id : {Chain7B, Chain10B, Chain0A, Chain9B}) {
    const PreparedChain chain = *PrepareChain(id);
    const GeoPosition middle = *ChainMiddle(id);
    for (double north = -40; north <= 40; north += 8) {
      for (double east = -60; east <= 60; east += 12) {
        FixRecord record = ReadingsAt(id, middle.latMinutes + north, middle.lonMinutes + east);
        ReadingSet counts;
        counts.chain = id;
        for (const Pattern pattern : kAllPatterns)
          if (const std::string_view text = ReadingOf(record, pattern); !text.empty())
            LanesOf(counts, pattern) = LaneCountOfReading(text, pattern);
        const ReadingOffsets ofTexts = OffsetsOfReadings(chain, record);
        const ReadingOffsets ofCounts = OffsetsOfReadings(chain, counts);
        for (const Pattern pattern : kAllPatterns) {
          if (HasReading(counts, pattern)) {
            EXPECT_NEAR(ofCounts.Of(pattern), ofTexts.Of(pattern), kOffsetMetres)
                << ReadingOf(record, pattern);
          }
        }
        const GeoPosition start{record.latMinutes + 3.0, record.lonMinutes - 4.0};
        record.latMinutes = start.latMinutes;
        record.lonMinutes = start.lonMinutes;
        const PatternPair pair = record.pair;
        const std::optional<GeoPosition> fix = SolveFix(chain, ofCounts, start, pair);
        ASSERT_EQ(SolveFix(record), fix ? 1 : 0) << north << " " << east;
        if (!fix)
          continue;
        EXPECT_NEAR(fix->latMinutes, record.latMinutes, kFixMinutes);
        EXPECT_NEAR(fix->lonMinutes, record.lonMinutes, kFixMinutes);
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 300);
}

TEST(SolveFix, StartingAtTheFixTakesOneTinyStep) {
  FixRecord fix = ReadingsAt(Chain7B, 3360.0, 660.0);
  SolveFix(fix);
  const FixRecord exact = fix;
  ASSERT_EQ(SolveFix(fix), 1);
  EXPECT_NEAR(fix.latMinutes, exact.latMinutes, 1e-6);
  EXPECT_NEAR(fix.lonMinutes, exact.lonMinutes, 1e-6);
}

TEST(SolveFix, TheUnusedReadingDoesNotMatter) {
  FixRecord fix = ReadingsAt(Chain10B, 3480.0, 660.0);
  fix.latMinutes += 4;
  FixRecord garbled = fix;
  std::strcpy(garbled.purpleReading, "zz");
  ASSERT_EQ(fix.pair, RedGreen);
  ASSERT_EQ(SolveFix(fix), 1);
  ASSERT_EQ(SolveFix(garbled), 1);
  EXPECT_EQ(fix.latMinutes, garbled.latMinutes);
  EXPECT_EQ(fix.lonMinutes, garbled.lonMinutes);
}

TEST(SolveFix, ZeroACrossesRedAndGreenOnly) {
  FixRecord readings = ReadingsAt(Chain0A, 3390.0, 900.0);
  std::strcpy(readings.purpleReading, "1C 55.000");
  FixRecord fix = readings;
  fix.latMinutes += 3;
  fix.pair = Auto;
  ASSERT_EQ(SolveFix(fix), 1);
  EXPECT_EQ(fix.pair, RedGreen);
  EXPECT_LT(MetresBetween(3390.0, 900.0, fix.latMinutes, fix.lonMinutes), 5.0);

  for (const PatternPair purple_pair : {RedPurple, GreenPurple}) {
    FixRecord refused = readings;
    refused.latMinutes += 3;
    refused.pair = purple_pair;
    EXPECT_EQ(SolveFix(refused), 0);
    EXPECT_EQ(refused.latMinutes, 3393.0);
    EXPECT_EQ(refused.lonMinutes, 900.0);
  }
}

// Each failure leaves the approximate position as it came in.
struct FailureCase {
  const char* what;
  ChainId chain;
  const char* red;
  const char* green;
  double latMinutes, lonMinutes;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.what;
}

class FixFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(FixFailure, ReturnsZeroAndKeepsThePosition) {
  const FailureCase& c = GetParam();
  FixRecord fix;
  fix.chain = c.chain;
  std::strcpy(fix.redReading, c.red);
  std::strcpy(fix.greenReading, c.green);
  fix.latMinutes = c.latMinutes;
  fix.lonMinutes = c.lonMinutes;
  fix.pair = RedGreen;
  EXPECT_EQ(SolveFix(fix), 0) << c.what;
  EXPECT_EQ(fix.latMinutes, c.latMinutes) << c.what;
  EXPECT_EQ(fix.lonMinutes, c.lonMinutes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FixFailure,
    testing::Values(
        // Readings of 56:00 / 11:00 with red ten zones out: the hyperbola lies
        // far outside the chain's area.
        FailureCase{"red ten zones out", Chain7B, "2B 22.149", "1A 32.087", 3360.0, 660.0},
        FailureCase{"zones beyond the patterns", Chain7B, "3J 22.149", "3J 32.087", 3360.0, 660.0},
        // A start on the equator has no finite distances.
        FailureCase{"start on the equator", Chain7B, "1B 22.149", "1A 32.087", 0.0, 660.0}));

// On "0A" the purple station is the green one: crossing their hyperbolae has a
// zero determinant everywhere, so a step has no finite correction.
TEST(FixCorrection, CoincidentSlavesGiveNoFiniteStep) {
  FixRecord fix = ReadingsAt(Chain0A, 3390.0, 900.0);
  ASSERT_EQ(SolveFix(fix), 1);
  const PreparedChain chain = *PrepareChain(Chain0A);
  const detail::FixStep step =
      detail::FixCorrection(chain, OffsetsOfReadings(chain, fix),
                            detail::PrepareSurfacePoint(MinutesToRadians(fix.latMinutes),
                                                        MinutesToRadians(fix.lonMinutes)),
                            Pattern::Green, Pattern::Purple);
  EXPECT_FALSE(std::isfinite(step.latRadians) && std::isfinite(step.lonRadians));
}

TEST(SolveFix, UnknownChainOrPairIsRefused) {
  FixRecord fix = ReadingsAt(Chain7B, 3360.0, 660.0);
  fix.chain = static_cast<ChainId>(4);
  EXPECT_EQ(SolveFix(fix), 0);
  fix.chain = Chain7B;
  fix.pair = static_cast<PatternPair>(9);
  EXPECT_EQ(SolveFix(fix), 0);
}

}  // namespace
}  // namespace skerrit
