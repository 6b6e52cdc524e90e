#include "engine/calculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/prepared_chain.h"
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
  // Auto when all three readings are present, and empty when fewer than two are, since one line
  // gives no crossing.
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
  // Uncorrected: 125 m for the reading error, 395 with the fixed errors.
  ASSERT_TRUE(result.ellipse);
  EXPECT_NEAR(result.ellipse->semiMajorMetres, 395.3, 0.5);
  EXPECT_TRUE(result.uncorrectedEllipse);
  ASSERT_TRUE(result.residualLanes);
  EXPECT_FALSE(result.other);
}

// Readings that nothing corrects carry the lattice's fixed errors: their
// ellipse is drawn for the reading error and the allowance the slip search
// takes for them, whatever the reading error, for three readings and two.
TEST(Calculate, AnUncorrectedEllipseHoldsTheFixedErrorAllowance) {
  for (const bool three : {true, false}) {
    for (const double laneSigma : {0.01, kDefaultLaneSigma, 0.2}) {
      CalculationRequest request = SevenBMark();
      if (!three) {
        request.readings.purple.reset();
        request.position = GeoPosition{3341.0, 651.0};  // two lines cross twice within reach
      }
      request.laneSigma = laneSigma;
      const CalculationResult result = Calculate(request);
      ASSERT_EQ(result.outcome, CalculationOutcome::Fix);
      const std::optional<ErrorEllipse> expected = FixErrorEllipse(
          Chain7B, result.pair, result.position.latMinutes, result.position.lonMinutes,
          std::hypot(laneSigma, kFixedErrorAllowanceLanes));
      ASSERT_TRUE(result.ellipse && expected);
      EXPECT_NEAR(result.ellipse->semiMajorMetres, expected->semiMajorMetres, 1e-6)
          << three << " " << laneSigma;
      EXPECT_NEAR(result.ellipse->semiMinorMetres, expected->semiMinorMetres, 1e-6);
      EXPECT_TRUE(result.uncorrectedEllipse);
    }
  }
}

// Three readings that miss by more than their expected spread widen the
// ellipse by it, the a-posteriori factor of one degree of freedom; one that
// misses by less never narrows it. The 7B mark's purple moved along: the
// red/green fix stays, the misclosure grows.
TEST(Calculate, ALooseSetOfThreeWidensItsEllipseByItsMisclosure) {
  const PreparedChain& chain = *PreparedChainOf(Chain7B);
  const double sigma = AgreementSigma(kDefaultLaneSigma);
  double plain = 0.0;
  for (const double moved : {0.0, 0.1, 0.3, 0.45}) {
    CalculationRequest request = SevenBMark();
    *request.readings.purple += moved;
    const CalculationResult result = Calculate(request);
    ASSERT_EQ(result.outcome, CalculationOutcome::Fix) << moved;
    ASSERT_EQ(result.pair, RedGreen);
    EXPECT_TRUE(result.slips.empty()) << moved;
    const std::optional<Misclosure> misclosure =
        MisclosureAt(chain, request.readings, result.position, result.pair, sigma);
    ASSERT_TRUE(misclosure && result.ellipse);
    const std::optional<ErrorEllipse> expected =
        FixErrorEllipse(Chain7B, RedGreen, result.position.latMinutes, result.position.lonMinutes,
                        sigma * std::fmax(1.0, misclosure->spreads));
    ASSERT_TRUE(expected);
    EXPECT_NEAR(result.ellipse->semiMajorMetres, expected->semiMajorMetres, 1e-6) << moved;
    if (moved == 0.0)
      plain = result.ellipse->semiMajorMetres;
    if (misclosure->spreads <= 1.0) {
      EXPECT_NEAR(result.ellipse->semiMajorMetres, plain, 1e-6) << moved;
    }
    if (moved == 0.45) {
      EXPECT_GT(misclosure->spreads, 1.5);
      EXPECT_GT(result.ellipse->semiMajorMetres, 1.5 * plain);
    }
  }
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
  // The ellipse a fix of the readings would have there, uncorrected.
  EXPECT_EQ(result.ellipse->semiMajorMetres,
            FixErrorEllipse(Chain7B, RedPurple, 3360.0, 660.0, AgreementSigma(kDefaultLaneSigma))
                ->semiMajorMetres);
  EXPECT_TRUE(result.uncorrectedEllipse);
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

// Two readings whose lines cross again: the crossing nearest the approximate
// position is the fix, and another one that may as well be the mark, by how
// far a start typed near the mark or from far off may lie from it, is named
// to check. Rows of the synthetic logbook (noise 0.03 lane, the fixed errors
// left out), the truth beside each: from a start 89 km off the fix lay 137 km
// from the truth, `ok`, the truth's crossing named nowhere. From a start near
// the mark the same lines' crossing 137 km off is no rival; nor is anything
// from 37 km where the lines cross nowhere else within reach of a start.
// Behind the master the lines cross twice 5.4 km apart, the start 1.3 km
// from one of them: both are named, the second as `other` too.
TEST(Calculate, TwoReadingsNameTheOtherCrossingsThatMayBeTheMark) {
  struct Case {
    const char* row;
    ChainId chain;
    const char *red, *green;
    GeoPosition start;
    std::optional<GeoPosition> named;  // the crossing named to check; none: ok
  };
  const GeoPosition truth7B{3353.666, 608.905};  // 55:53.666 / 10:08.905
  const std::vector<Case> cases = {
      {"far start, the truth 137 km from the fix", Chain7B, "1A 11.08", "1C 37.80",
       GeoPosition{3396.893, 659.977}, truth7B},
      {"far start on 10B, the truth 105 km from the fix", Chain10B, "1B 18.76", "1B 32.89",
       GeoPosition{3524.083, 735.076}, GeoPosition{3505.629, 656.028}},
      {"near start, the other crossing 137 km off", Chain7B, "1A 11.08", "1C 37.80",
       GeoPosition{3355.0, 610.0}, std::nullopt},
      {"37 km off, no other crossing within reach", Chain7B, "1D 3.934", "1B 45.081",
       GeoPosition{3360.0, 650.0}, std::nullopt},
      {"behind the master, crossings 5.4 km apart", Chain7B, "1A 0.059", "1B 38.963",
       GeoPosition{3370.2, 612.0}, GeoPosition{3366.080, 613.446}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    CalculationRequest request;
    request.readings.chain = c.chain;
    request.readings.red = Lanes(c.red, kRed);
    request.readings.green = Lanes(c.green, kGreen);
    request.position = c.start;
    const CalculationResult result = Calculate(request);
    ASSERT_EQ(result.outcome, CalculationOutcome::Fix);
    if (!c.named) {
      EXPECT_EQ(StatusOf(result), CalculationStatus::Ok);
      EXPECT_TRUE(result.alternatives.empty());
      continue;
    }
    EXPECT_EQ(StatusOf(result), CalculationStatus::Check);
    ASSERT_EQ(result.alternatives.size(), 1u);
    const CalculationResult::Alternative& other = result.alternatives[0];
    EXPECT_TRUE(other.crossing);
    EXPECT_FALSE(other.slip);
    EXPECT_TRUE(result.slips.empty());
    EXPECT_LT(test::MetresBetween(other.position, *c.named), 1000.0);
    EXPECT_NEAR(other.distanceMetres, test::MetresBetween(result.position, other.position), 1.0);
    // A crossing of the same two lines, farther from the start than the fix.
    EXPECT_TRUE(ReadingsAgreeAt(request.readings, other.position));
    EXPECT_GT(test::MetresBetween(c.start, other.position),
              test::MetresBetween(c.start, result.position));
  }
}

}  // namespace
}  // namespace skerrit
