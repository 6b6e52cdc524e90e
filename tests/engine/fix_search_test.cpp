#include "engine/fix_search.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>

#include "engine/chain.h"
#include "engine/coverage.h"
#include "engine/error_ellipse.h"
#include "engine/geometry.h"
#include "engine/units.h"
#include "tests/engine/engine_test_support.h"

namespace skerrit {
namespace {

using test::MetresBetween;
using test::ReadingsAt;
using test::ReadingTextOf;
using test::SetReading;

constexpr Pattern kRed = Pattern::Red;
constexpr Pattern kGreen = Pattern::Green;
constexpr Pattern kPurple = Pattern::Purple;

TEST(ReadingsAgreeAt, ComparesLanesAcrossZones) {
  constexpr GeoPosition kAt{3369.0, 613.0};  // 56:09.000, 10:13.000
  ReadingSet fix = ReadingsAt(Chain7B, kAt.latMinutes, kAt.lonMinutes);
  ASSERT_EQ(ReadingTextOf(fix, kRed), "1A 0.059");
  EXPECT_TRUE(ReadingsAgreeAt(fix, kAt));

  // Up to half a lane apart agrees; more, or a whole zone on, does not.
  SetReading(fix, kRed, "1A 0.459");
  EXPECT_TRUE(ReadingsAgreeAt(fix, kAt));
  SetReading(fix, kRed, "1A 0.659");
  EXPECT_FALSE(ReadingsAgreeAt(fix, kAt));
  SetReading(fix, kRed, "1B 0.059");
  EXPECT_FALSE(ReadingsAgreeAt(fix, kAt));

  // The purple reading 1C 72.532 is 22.532 lanes into zone C; the end of zone
  // B written past its 30 lanes is the same place.
  fix = ReadingsAt(Chain7B, kAt.latMinutes, kAt.lonMinutes);
  ASSERT_EQ(ReadingTextOf(fix, kPurple), "1C 72.532");
  SetReading(fix, kPurple, "1B 102.532");
  EXPECT_TRUE(ReadingsAgreeAt(fix, kAt));
  SetReading(fix, kPurple, "1C 62.532");
  EXPECT_FALSE(ReadingsAgreeAt(fix, kAt));
  // An empty reading has nothing to disagree with; an unreadable one disagrees.
  SetReading(fix, kPurple, "");
  EXPECT_TRUE(ReadingsAgreeAt(fix, kAt));
  SetReading(fix, kPurple, "x");
  EXPECT_FALSE(ReadingsAgreeAt(fix, kAt));
}

TEST(ReadingsAgreeAt, IgnoresThePurpleReadingOfChainZeroA) {
  constexpr GeoPosition kAt{3360.0, 940.0};
  ReadingSet fix = ReadingsAt(Chain0A, kAt.latMinutes, kAt.lonMinutes);
  SetReading(fix, kPurple, "1E 60.000");
  EXPECT_TRUE(ReadingsAgreeAt(fix, kAt));
  SetReading(fix, kGreen, "1A 30.000");
  EXPECT_FALSE(ReadingsAgreeAt(fix, kAt));
}

TEST(ReadingResiduals, AreTypedMinusComputed) {
  ReadingSet fix = ReadingsAt(Chain7B, 3369.0, 613.0);
  SetReading(fix, kRed, "1A 0.359");
  fix.green.reset();
  const std::array<double, 4> residuals = ReadingResiduals(fix, GeoPosition{3369.0, 613.0});
  EXPECT_NEAR(residuals[1], 0.3, 0.001);
  EXPECT_TRUE(std::isnan(residuals[2]));
  EXPECT_NEAR(residuals[3], 0.0, 0.001);
}

// Readings written at 55:40.000 / 10:50.000 on "7B": 1D 3.934, 1B 45.081,
// 1A 51.685. From a start far to the north two of the lines cross again 21 to
// 23 km away, where the third reads 1B 14.172.
ReadingSet SevenBMark() {
  return test::ReadingsOf(Chain7B, "1D 3.934", "1B 45.081", "1A 51.685");
}
constexpr GeoPosition kSevenBMark{3340.0, 650.0};

struct Start {
  const char* what;
  std::optional<GeoPosition> position;
};

void PrintTo(const Start& s, std::ostream* out) {
  *out << s.what;
}

class ThreeReadings : public testing::TestWithParam<Start> {};

// From any start the fix is the mark, with the pair chosen there, and the
// reading left out agrees.
TEST_P(ThreeReadings, FindTheMarkWithThePairOfTheMark) {
  const FixSearchResult result = SearchFix(SevenBMark(), Auto, GetParam().position);
  ASSERT_EQ(result.outcome, FixOutcome::Found);
  EXPECT_LT(MetresBetween(result.fix, kSevenBMark), 5.0);
  EXPECT_EQ(result.pair, RedGreen);
  ASSERT_TRUE(result.residualLanes);
  EXPECT_NEAR(*result.residualLanes, 0.0, 0.01);
  EXPECT_FALSE(result.other);
}

INSTANTIATE_TEST_SUITE_P(
    FromFarAndNear, ThreeReadings,
    testing::Values(Start{"56:30 10:00, the other crossing of green and purple", {{3390.0, 600.0}}},
                    Start{"57:30 11:00, the other crossing of red and purple", {{3450.0, 660.0}}},
                    Start{"the mark itself", kSevenBMark},
                    Start{"56:00 11:00, where red and purple cross best", {{3360.0, 660.0}}},
                    Start{"the middle of the chain", std::nullopt}));

// Three readings written across a chain's area lead back to their position
// from starts along one axis and from starts tens of kilometres off: a fix
// is the position or there is none.
class ThreeReadingsAcrossTheChain : public testing::TestWithParam<ChainId> {};

TEST_P(ThreeReadingsAcrossTheChain, AreRightOrRefused) {
  const ChainId chain = GetParam();
  const ChainEntry& entry = ChainTable[chain];
  const GeoPosition middle = *ChainMiddle(chain);
  const GeoPosition offsets[] = {{4, 0}, {0, -5}, {30, 0}, {0, -60}, {-25, 40}};
  int found = 0;
  for (double north = -20; north <= 20; north += 10) {
    for (double east = -30; east <= 30; east += 10) {
      const GeoPosition mark{middle.latMinutes + north, middle.lonMinutes + east};
      bool near_station = false;
      for (int i = 0; i < 4; ++i) {
        near_station |= MetresBetween(mark, {entry.stationLat[i] * kMinutesPerRadian,
                                             entry.stationLon[i] * kMinutesPerRadian}) < 15000;
      }
      if (near_station)
        continue;
      const ReadingSet readings = ReadingsAt(chain, mark.latMinutes, mark.lonMinutes);
      for (const GeoPosition& offset : offsets) {
        const GeoPosition start{mark.latMinutes + offset.latMinutes,
                                mark.lonMinutes + offset.lonMinutes};
        const FixSearchResult result = SearchFix(readings, Auto, start);
        if (result.outcome != FixOutcome::Found)
          continue;
        ++found;
        EXPECT_LT(MetresBetween(result.fix, mark), 5.0)
            << mark.latMinutes << " " << mark.lonMinutes << " from " << start.latMinutes << " "
            << start.lonMinutes;
      }
    }
  }
  EXPECT_GT(found, 100);
}

INSTANTIATE_TEST_SUITE_P(EveryChainWithPurple, ThreeReadingsAcrossTheChain,
                         testing::Values(Chain7B, Chain10B, Chain9B));

TEST(ThreeReadings, ThatNoCrossingAgreesWithAreRefused) {
  ReadingSet readings = SevenBMark();
  SetReading(readings, kPurple, "1A 61.685");
  EXPECT_EQ(SearchFix(readings, Auto, kSevenBMark).outcome, FixOutcome::ReadingsDisagree);
  EXPECT_EQ(SearchFix(readings, Auto, std::nullopt).outcome, FixOutcome::ReadingsDisagree);
}

TEST(ThreeReadings, ThatSettleNowhereFindNoFix) {
  ReadingSet readings = SevenBMark();
  SetReading(readings, kRed, "3J 3.934");
  SetReading(readings, kGreen, "3J 45.081");
  EXPECT_EQ(SearchFix(readings, Auto, kSevenBMark).outcome, FixOutcome::NoFix);
}

// On "0A" red and green cross a second time about 41 km from 56:30 / 15:00.
TEST(TwoReadings, ReportTheOtherCrossingBesideTheFix) {
  const ReadingSet readings = ReadingsAt(Chain0A, 3390.0, 900.0);
  const FixSearchResult result = SearchFix(readings, RedGreen, GeoPosition{3392.0, 903.0});
  ASSERT_EQ(result.outcome, FixOutcome::Found);
  EXPECT_LT(MetresBetween(result.fix, {3390.0, 900.0}), 5.0);
  EXPECT_FALSE(result.residualLanes);
  ASSERT_TRUE(result.other);
  EXPECT_NEAR(result.other->distanceKm, MetresBetween(result.fix, result.other->position) / 1000,
              1e-9);
  EXPECT_NEAR(result.other->distanceKm, 41.1, 0.1);
  // The other crossing is a crossing of the same two lines.
  EXPECT_TRUE(ReadingsAgreeAt(readings, result.other->position));

  // Without an approximate position either crossing could be the mark.
  EXPECT_EQ(SearchFix(readings, RedGreen, std::nullopt).outcome, FixOutcome::TwoCrossings);
}

// From a start 40 km off, red and green of "7B" lead to a crossing 128 km from
// the mark; the mark, nearer the start, is the fix, and the crossing 128 km
// off is beyond reach of it.
TEST(TwoReadings, TakeTheCrossingNearerTheStart) {
  ReadingSet readings = ReadingsAt(Chain7B, 3362.829, 589.410);
  readings.purple.reset();
  const FixSearchResult result = SearchFix(readings, RedGreen, GeoPosition{3386.653, 618.752});
  ASSERT_EQ(result.outcome, FixOutcome::Found);
  EXPECT_LT(MetresBetween(result.fix, {3362.829, 589.410}), 5.0);
  EXPECT_FALSE(result.other);
}

// Where red and green cross at a flat angle they cross again nearby, and only
// starts a few minutes around that crossing lead to it: the mark must still
// be named, or the fix without a position refused.
TEST(TwoReadings, FindASecondCrossingThatOnlyNearStartsLeadTo) {
  struct Case {
    const char* name;
    ChainId chain;
    GeoPosition mark;
    std::optional<GeoPosition> approximate;
  };
  const Case cases[] = {
      // 3.8' north of the mark every start leads to a crossing 27 km off.
      {"0A from a start along one axis",
       Chain0A,
       {3309.671, 829.266},
       GeoPosition{3313.478, 829.266}},
      // The crossing 16 km off has a 95 % ellipse of only 356 m.
      {"7B without a position", Chain7B, {3298.915, 507.429}, std::nullopt},
      {"0A without a position", Chain0A, {3310.370, 828.219}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadingSet readings = ReadingsAt(c.chain, c.mark.latMinutes, c.mark.lonMinutes);
    readings.purple.reset();
    const FixSearchResult result = SearchFix(readings, RedGreen, c.approximate);
    if (!c.approximate) {
      EXPECT_EQ(result.outcome, FixOutcome::TwoCrossings);
      continue;
    }
    ASSERT_EQ(result.outcome, FixOutcome::Found);
    const bool markIsTheFix = MetresBetween(result.fix, c.mark) < 100.0;
    const bool markIsTheOther =
        result.other && MetresBetween(result.other->position, c.mark) < 100.0;
    EXPECT_TRUE(markIsTheFix || markIsTheOther);
  }
}

// Rows of a notebook whose marks came back far off with nothing named: the
// crossing nearest the start is the fix, and the mark is it or the other one
// named; without a start, a second crossing within reach refuses the fix.
TEST(TwoReadings, KeepTheirPromiseOnNotebookRows) {
  struct Case {
    ChainId chain;
    std::optional<GeoPosition> approximate;
    const char* red;
    const char* green;
    GeoPosition mark;
    bool markIsTheFix;
  };
  const Case cases[] = {
      {Chain10B,
       GeoPosition{3538.997, 546.607},
       "2A 0.062",
       "1A 46.389",
       {3542.151, 553.127},
       true},
      {Chain0A, GeoPosition{3289.787, 771.848}, "1A 9.263", "2D 45.513", {3285.856, 776.006}, true},
      // The mark lies 148 km from the start, the crossing named 100 km.
      {Chain10B,
       GeoPosition{3535.353, 591.029},
       "1A 21.827",
       "1B 45.802",
       {3531.886, 742.033},
       false},
      {Chain7B, std::nullopt, "1D 17.596", "2E 44.475", {3290.971, 476.052}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.red) + " " + c.green);
    const ReadingSet readings = test::ReadingsOf(c.chain, c.red, c.green, "");
    const FixSearchResult result = SearchFix(readings, RedGreen, c.approximate);
    if (!c.approximate) {
      EXPECT_EQ(result.outcome, FixOutcome::TwoCrossings);
      continue;
    }
    ASSERT_EQ(result.outcome, FixOutcome::Found);
    if (c.markIsTheFix) {
      EXPECT_LT(MetresBetween(result.fix, c.mark), 150.0);
    } else {
      ASSERT_TRUE(result.other);
      EXPECT_LT(MetresBetween(result.other->position, c.mark), 150.0);
    }
  }
}

// Red and green of the mark 55:40 / 10:50 on "7B". From 56:00 / 10:50, 37 km
// north beyond the master, the first steps run off where the red lines fold
// round the baseline's extension; the other starts still find the one
// crossing within reach.
TEST(TwoReadings, FindTheCrossingWhereTheApproximatePositionLeadsNowhere) {
  const ReadingSet readings = test::ReadingsOf(Chain7B, "1D 3.934", "1B 45.081", "");
  const Start starts[] = {{"56:00 10:50, 37 km north", GeoPosition{3360.0, 650.0}},
                          {"56:10 10:50, 56 km north", GeoPosition{3370.0, 650.0}},
                          {"56:22 10:50, 78 km north", GeoPosition{3382.0, 650.0}},
                          {"54:56 10:50, 82 km south", GeoPosition{3296.0, 650.0}},
                          {"no approximate position", std::nullopt}};
  for (const Start& start : starts) {
    SCOPED_TRACE(start.what);
    const FixSearchResult result = SearchFix(readings, RedGreen, start.position);
    ASSERT_EQ(result.outcome, FixOutcome::Found);
    EXPECT_LT(MetresBetween(result.fix, kSevenBMark), 5.0);
    EXPECT_FALSE(result.other);
  }
}

// Two readings written across a chain's area of positions, where their own
// pair crosses as well as the coverage asks (a 95 % ellipse of at most
// kCoverageEllipseMetres), lead back from a start up to 80 km off in any
// direction inside the area: the mark is the fix or the other crossing
// named, or a crossing nearer the start is the fix and the mark lies beyond
// reach of it.
class TwoReadingsAcrossTheChain : public testing::TestWithParam<ChainId> {};

TEST_P(TwoReadingsAcrossTheChain, AreFoundFromEveryStartWithinEightyKilometres) {
  const ChainId chain = GetParam();
  const GeoPosition middle = *ChainMiddle(chain);
  int searched = 0;
  for (double north = -160; north <= 160; north += 40) {
    for (double east = -320; east <= 320; east += 80) {
      const GeoPosition mark{middle.latMinutes + north, middle.lonMinutes + east};
      if (!InAreaOfPositions(mark.latMinutes, mark.lonMinutes))
        continue;
      const ReadingSet all = ReadingsAt(chain, mark.latMinutes, mark.lonMinutes);
      for (const PatternPair pair : {RedGreen, RedPurple, GreenPurple}) {
        if (pair != RedGreen && !HasPurplePattern(chain))
          continue;
        const std::optional<ErrorEllipse> ellipse =
            FixErrorEllipse(chain, pair, mark.latMinutes, mark.lonMinutes, kDefaultLaneSigma);
        if (!ellipse || ellipse->semiMajorMetres > kCoverageEllipseMetres)
          continue;
        ReadingSet readings = all;
        LanesOf(readings, PatternLeftOut(pair)).reset();
        for (const double km : {40.0, 80.0}) {
          for (int eighth = 0; eighth < 8; ++eighth) {
            const double bearing = eighth * std::numbers::pi / 4;
            const double metres = km * kMetresPerKilometre;
            const GeoPosition start{
                mark.latMinutes + metres * std::cos(bearing) / kMetresPerNauticalMile,
                mark.lonMinutes + metres * std::sin(bearing) / kMetresPerNauticalMile /
                                      std::cos(MinutesToRadians(mark.latMinutes))};
            if (!InAreaOfPositions(start.latMinutes, start.lonMinutes))
              continue;
            SCOPED_TRACE(testing::Message()
                         << "mark " << mark.latMinutes << " " << mark.lonMinutes << ", pair "
                         << pair << ", " << km << " km at " << eighth * 45 << " degrees");
            ++searched;
            const FixSearchResult result = SearchFix(readings, pair, start);
            ASSERT_EQ(result.outcome, FixOutcome::Found);
            const bool is_the_fix = MetresBetween(result.fix, mark) < 100.0;
            const bool is_the_other =
                result.other && MetresBetween(result.other->position, mark) < 100.0;
            const bool nearer_taken =
                MetresBetween(start, result.fix) < MetresBetween(start, mark) &&
                MetresBetween(result.fix, mark) > kReachMetres;
            EXPECT_TRUE(is_the_fix || is_the_other || nearer_taken);
          }
        }
      }
    }
  }
  EXPECT_GT(searched, 300);
}

INSTANTIATE_TEST_SUITE_P(EveryChain, TwoReadingsAcrossTheChain,
                         testing::Values(Chain7B, Chain10B, Chain0A, Chain9B));

TEST(TwoReadings, WithOneCrossingInReachHaveNoOther) {
  ReadingSet readings = ReadingsAt(Chain7B, 3340.0, 650.0);
  readings.purple.reset();
  const FixSearchResult result = SearchFix(readings, RedGreen, GeoPosition{3343.0, 650.0});
  ASSERT_EQ(result.outcome, FixOutcome::Found);
  EXPECT_LT(MetresBetween(result.fix, kSevenBMark), 5.0);
  EXPECT_FALSE(result.other);
  EXPECT_EQ(SearchFix(readings, RedGreen, std::nullopt).outcome, FixOutcome::Found);
}

TEST(TwoReadings, ThatSettleNowhereFindNoFix) {
  ReadingSet readings = ReadingsAt(Chain7B, 3340.0, 650.0);
  SetReading(readings, kRed, "3J 3.934");
  SetReading(readings, kGreen, "3J 45.081");
  EXPECT_EQ(SearchFix(readings, RedGreen, kSevenBMark).outcome, FixOutcome::NoFix);
  EXPECT_EQ(SearchFix(readings, RedGreen, std::nullopt).outcome, FixOutcome::NoFix);
}

}  // namespace
}  // namespace skerrit
