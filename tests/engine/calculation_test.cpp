#include "engine/calculation.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/engine/engine_test_support.h"

namespace skerrit {
namespace {

using test::Lanes;
using test::ReadingTextOf;

constexpr Pattern kRed = Pattern::Red;
constexpr Pattern kGreen = Pattern::Green;
constexpr Pattern kPurple = Pattern::Purple;

struct PairCase {
  bool red;
  bool green;
  bool purple;
  std::optional<PatternPair> pair;
};

TEST(PairForReadings, AsksForThePairOfThePresentReadings) {
  const std::vector<PairCase> cases = {
      {true, true, true, Auto},           {true, true, false, RedGreen},
      {true, false, true, RedPurple},     {false, true, true, GreenPurple},
      {true, false, false, std::nullopt}, {false, true, false, std::nullopt},
      {false, false, true, std::nullopt}, {false, false, false, std::nullopt},
  };
  for (const PairCase& c : cases) {
    EXPECT_EQ(PairForReadings(c.red, c.green, c.purple), c.pair) << c.red << c.green << c.purple;
  }
}

CalculationRequest SevenBMark() {
  CalculationRequest request;
  request.readings.chain = Chain7B;
  request.readings.red = Lanes("1D 3.934", kRed);
  request.readings.green = Lanes("1B 45.081", kGreen);
  request.readings.purple = Lanes("1A 51.685", kPurple);
  request.position = GeoPosition{3390.0, 600.0};  // 56:30 / 10:00
  return request;
}

TEST(Calculate, AFixCarriesItsFigures) {
  const CalculationResult result = Calculate(SevenBMark());
  ASSERT_EQ(result.outcome, CalculationOutcome::Fix);
  EXPECT_NEAR(result.position.latMinutes, 3340.0, 0.002);
  EXPECT_NEAR(result.position.lonMinutes, 650.0, 0.002);
  EXPECT_EQ(result.pair, RedGreen);
  EXPECT_EQ(ReadingTextOf(result.readings, kRed), "1D 3.934");
  EXPECT_EQ(ReadingTextOf(result.readings, kPurple), "1A 51.685");
  ASSERT_TRUE(result.ellipse);
  EXPECT_NEAR(result.ellipse->semiMajorMetres, 125.0, 0.5);
  ASSERT_TRUE(result.residualLanes);
  EXPECT_FALSE(result.other);
}

TEST(Calculate, TheReadingErrorScalesTheEllipse) {
  CalculationRequest request = SevenBMark();
  const double at_default = Calculate(request).ellipse->semiMajorMetres;
  request.laneSigma = 2 * kDefaultLaneSigma;
  EXPECT_NEAR(Calculate(request).ellipse->semiMajorMetres, 2 * at_default, 1e-6);
}

TEST(Calculate, ReadingsOfAPositionNameThePairAndItsEllipse) {
  CalculationRequest request;
  request.readings.chain = Chain7B;
  request.position = GeoPosition{3360.0, 660.0};
  const CalculationResult result = Calculate(request);
  ASSERT_EQ(result.outcome, CalculationOutcome::Readings);
  EXPECT_EQ(ReadingTextOf(result.readings, kRed), "1B 22.149");
  EXPECT_EQ(ReadingTextOf(result.readings, kGreen), "1A 32.087");
  EXPECT_EQ(ReadingTextOf(result.readings, kPurple), "1B 57.099");
  EXPECT_EQ(result.pair, RedPurple);
  EXPECT_EQ(result.position.latMinutes, 3360.0);
  ASSERT_TRUE(result.ellipse);
  EXPECT_EQ(result.ellipse->semiMajorMetres,
            FixErrorEllipse(Chain7B, RedPurple, 3360.0, 660.0, kDefaultLaneSigma)->semiMajorMetres);
  EXPECT_FALSE(result.residualLanes);
}

// A weak crossing is said, for a fix and for the readings of a position
// alike: on "0A" at 55:04 / 12:18 the red and green lines cross at about 7
// degrees, at the 7B mark at 58.
TEST(Calculate, AWeakCrossingIsSaid) {
  CalculationRequest position;
  position.readings.chain = Chain0A;
  position.position = GeoPosition{3304.0, 738.0};
  const CalculationResult readings = Calculate(position);
  ASSERT_EQ(readings.outcome, CalculationOutcome::Readings);
  ASSERT_TRUE(readings.ellipse);
  EXPECT_LT(readings.ellipse->crossingAngleDegrees, kWeakCrossingDegrees);
  EXPECT_TRUE(readings.weakCrossing);

  CalculationRequest fix = position;
  fix.readings = test::AsShown(readings.readings);
  const CalculationResult weak = Calculate(fix);
  ASSERT_EQ(weak.outcome, CalculationOutcome::Fix);
  EXPECT_TRUE(weak.weakCrossing);

  const CalculationResult good = Calculate(SevenBMark());
  ASSERT_EQ(good.outcome, CalculationOutcome::Fix);
  EXPECT_FALSE(good.weakCrossing);
}

// Far from "0A", at 51:00 N 4:30 E, the best ellipse is 430 km long: the
// readings there are given but marked, and the fix they lead back to is
// refused, its ellipse longer than the reach. At 55:04 / 12:18 the fix's
// ellipse is 13 km long: it is given, marked.
TEST(Calculate, OutsideTheCoverageIsSaid) {
  CalculationRequest position;
  position.readings.chain = Chain0A;
  position.position = GeoPosition{3060.0, 270.0};
  const CalculationResult readings = Calculate(position);
  ASSERT_EQ(readings.outcome, CalculationOutcome::Readings);
  EXPECT_TRUE(readings.outsideCoverage);
  EXPECT_EQ(StatusOf(readings), CalculationStatus::Check);
  CalculationRequest fix = position;
  fix.readings = test::AsShown(readings.readings);
  EXPECT_EQ(Calculate(fix).outcome, CalculationOutcome::OutsideCoverage);

  position.position = GeoPosition{3304.0, 738.0};
  const CalculationResult there = Calculate(position);
  fix = position;
  fix.readings = test::AsShown(there.readings);
  const CalculationResult marked = Calculate(fix);
  ASSERT_EQ(marked.outcome, CalculationOutcome::Fix);
  EXPECT_TRUE(marked.outsideCoverage);
  EXPECT_EQ(StatusOf(marked), CalculationStatus::Check);

  const CalculationResult good = Calculate(SevenBMark());
  EXPECT_FALSE(good.outsideCoverage);
  EXPECT_EQ(StatusOf(good), CalculationStatus::Ok);
}

TEST(Calculate, ZeroAHasNoPurple) {
  CalculationRequest request;
  request.readings.chain = Chain0A;
  request.position = GeoPosition{3390.0, 900.0};
  const CalculationResult readings = Calculate(request);
  EXPECT_EQ(ReadingTextOf(readings.readings, kPurple), "");
  EXPECT_EQ(readings.pair, RedGreen);

  request.readings = test::AsShown(readings.readings);
  request.readings.purple = Lanes("1C 55.000", kPurple);  // ignored: there is no purple pattern
  request.position = GeoPosition{3392.0, 903.0};
  const CalculationResult fix = Calculate(request);
  ASSERT_EQ(fix.outcome, CalculationOutcome::Fix);
  EXPECT_EQ(ReadingTextOf(fix.readings, kPurple), "");
  EXPECT_EQ(fix.pair, RedGreen);
  EXPECT_TRUE(fix.other);
}

TEST(Calculate, RefusalsSayWhy) {
  CalculationRequest one;
  one.readings.chain = Chain7B;
  one.readings.green = Lanes("1B 45.081", kGreen);
  one.position = GeoPosition{3340.0, 650.0};
  EXPECT_EQ(Calculate(one).outcome, CalculationOutcome::OneReading);

  CalculationRequest disagree = SevenBMark();
  disagree.readings.purple = Lanes("1A 61.685", kPurple);
  EXPECT_EQ(Calculate(disagree).outcome, CalculationOutcome::ReadingsDisagree);

  CalculationRequest twice;
  twice.readings.chain = Chain0A;
  twice.readings.red = Lanes("1A 5.808", kRed);
  twice.readings.green = Lanes("1C 41.611", kGreen);
  EXPECT_EQ(Calculate(twice).outcome, CalculationOutcome::TwoCrossings);

  // Red and purple of "0A": no purple lines to cross.
  CalculationRequest no_purple = twice;
  no_purple.readings.green.reset();
  no_purple.readings.purple = Lanes("1C 55.000", kPurple);
  no_purple.position = GeoPosition{3390.0, 900.0};
  EXPECT_EQ(Calculate(no_purple).outcome, CalculationOutcome::NoFix);

  CalculationRequest nowhere;
  nowhere.readings.chain = Chain7B;
  EXPECT_EQ(Calculate(nowhere).outcome, CalculationOutcome::NoFix);
}

}  // namespace
}  // namespace skerrit
