#include "engine/calibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/calculation.h"
#include "engine/calibration_build.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"
#include "engine_test_support.h"
#include "text/lane_reading.h"
#include "text/reading_text.h"

namespace skerrit {
namespace {

using test::FixedError;
using test::GridOfMarks;
using test::kMiddle;
using test::MarkAt;
using test::Offset;

TEST(Calibration, RecoversASmoothFixedErrorBetweenMarks) {
  const Calibration calibration = BuildCalibration(GridOfMarks(), {});
  struct Case {
    double kmEast, kmNorth;
  };
  for (const Case c : {Case{7.0, 7.0}, Case{-7.0, 21.0}, Case{0.0, -3.0}, Case{20.0, -10.0}}) {
    const CorrectionAt at = calibration.At(Chain7B, Offset(c.kmEast, c.kmNorth));
    ASSERT_TRUE(at.applies);
    EXPECT_FALSE(at.byHand);
    EXPECT_GE(at.knownMarks, 20u);
    ASSERT_TRUE(at.red && at.green && at.purple);
    EXPECT_NEAR(*at.red, -FixedError(Pattern::Red, c.kmEast, c.kmNorth), 0.01) << c.kmEast;
    EXPECT_NEAR(*at.green, -FixedError(Pattern::Green, c.kmEast, c.kmNorth), 0.01) << c.kmEast;
    EXPECT_NEAR(*at.purple, -FixedError(Pattern::Purple, c.kmEast, c.kmNorth), 0.01) << c.kmEast;
  }
  ASSERT_EQ(calibration.Summaries().size(), 1u);
  const ChainCalibrationSummary& summary = calibration.Summaries()[0];
  EXPECT_EQ(summary.chain, Chain7B);
  EXPECT_EQ(summary.used, 25u);
  EXPECT_TRUE(summary.leftOut.empty());
  EXPECT_GT(summary.lanesBefore, 0.1);
  EXPECT_LT(summary.lanesAfter, 0.02);
  EXPECT_EQ(calibration.UsedMarks().size(), 25u);
}

TEST(Calibration, CorrectsNothingBeyondReachNorOtherChains) {
  const std::vector<KnownMark> marks = {MarkAt(0.0, 0.0)};
  const Calibration calibration = BuildCalibration(marks, {});
  // 48 km is still within reach of the lone mark and 52 km, asked below, is not, which pins the
  // reach between the two.
  const CorrectionAt near = calibration.At(Chain7B, Offset(0.0, 48.0));
  ASSERT_TRUE(near.applies);
  EXPECT_EQ(near.knownMarks, 1u);
  ASSERT_TRUE(near.nearestKm);
  EXPECT_NEAR(*near.nearestKm, 48.0, 0.5);
  EXPECT_FALSE(near.laneSigma);  // one mark tells nothing of the error left
  EXPECT_FALSE(calibration.At(Chain7B, Offset(0.0, 52.0)).applies);
  // Asked where the 7B mark itself stands, so distance cannot be the cause: marks of one chain say
  // nothing of another.
  EXPECT_FALSE(calibration.At(Chain9B, kMiddle).applies);
  EXPECT_TRUE(calibration.Corrects(Chain7B));
  EXPECT_FALSE(calibration.Corrects(Chain9B));
}

TEST(Calibration, HandCorrectionsHoldWhereNoMarkReaches) {
  HandCorrection sheet;
  sheet.chain = Chain7B;
  sheet.red = 0.12;
  sheet.green = -0.05;
  const Calibration byHand = BuildCalibration({}, {sheet});
  const CorrectionAt anywhere = byHand.At(Chain7B, Offset(100.0, -80.0));
  ASSERT_TRUE(anywhere.applies);
  EXPECT_TRUE(anywhere.byHand);
  EXPECT_EQ(anywhere.red, 0.12);
  EXPECT_EQ(anywhere.green, -0.05);
  EXPECT_FALSE(anywhere.purple);  // the sheet gives none: not corrected, not "+0.00"
  ASSERT_EQ(byHand.Summaries().size(), 1u);
  EXPECT_TRUE(byHand.Summaries()[0].handCorrection);

  const Calibration both = BuildCalibration(GridOfMarks(), {sheet});
  EXPECT_FALSE(both.At(Chain7B, Offset(0.0, 0.0)).byHand);
  const CorrectionAt beyond = both.At(Chain7B, Offset(0.0, 90.0));
  EXPECT_TRUE(beyond.byHand);
  EXPECT_EQ(beyond.red, 0.12);

  // Marks that noted no purple correct red and green; purple keeps the
  // sheet's, or, without one, is not corrected.
  std::vector<KnownMark> withoutPurple = GridOfMarks();
  for (KnownMark& mark : withoutPurple)
    mark.purple.reset();
  HandCorrection purpleSheet = sheet;
  purpleSheet.purple = 0.07;
  for (const auto& [hand, purple] :
       {std::pair{std::vector<HandCorrection>{}, std::optional<double>()},
        std::pair{std::vector<HandCorrection>{purpleSheet}, std::optional<double>(0.07)}}) {
    const CorrectionAt among = BuildCalibration(withoutPurple, hand).At(Chain7B, Offset(3.0, 3.0));
    ASSERT_TRUE(among.red && among.green);
    EXPECT_NEAR(*among.red, -FixedError(Pattern::Red, 3.0, 3.0), 0.01);
    EXPECT_EQ(among.purple, purple);
  }
}

TEST(Calibration, ASlippedMarkIsLeftOutAndDoesNotPoisonItsNeighbours) {
  std::vector<KnownMark> marks = GridOfMarks();
  marks[7] = MarkAt(-14.0, 0.0, 1.0);  // a whole lane too many on red
  marks[7].name = "vraget";
  const Calibration calibration = BuildCalibration(marks, {});
  const ChainCalibrationSummary& summary = calibration.Summaries()[0];
  EXPECT_EQ(summary.used, 24u);
  ASSERT_EQ(summary.leftOut.size(), 1u);
  const LeftOutMark& out = summary.leftOut[0];
  EXPECT_EQ(out.mark.name, "vraget");
  ASSERT_TRUE(out.redLanes);
  EXPECT_NEAR(*out.redLanes, 1.0, 0.05);
  EXPECT_EQ(out.reason, LeftOutReason::Slipped);
  EXPECT_EQ(out.slippedPattern, Pattern::Red);
  EXPECT_EQ(out.slippedLanes, *out.redLanes);
  // The marks kept, before and after the slipped one, keep their names.
  for (const KnownMark& used : calibration.UsedMarks())
    EXPECT_EQ(used.name.rfind("mark ", 0), 0u) << used.name;
  const CorrectionAt there = calibration.At(Chain7B, Offset(-14.0, 0.0));
  ASSERT_TRUE(there.red);
  EXPECT_NEAR(*there.red, -FixedError(Pattern::Red, -14.0, 0.0), 0.02);
}

TEST(Calibration, AFewMarksAreJudgedByTheirOwnResidual) {
  const std::vector<KnownMark> marks = {MarkAt(0.0, 0.0), MarkAt(10.0, 0.0, -1.0)};
  const Calibration calibration = BuildCalibration(marks, {});
  const ChainCalibrationSummary& summary = calibration.Summaries()[0];
  EXPECT_EQ(summary.used, 1u);
  ASSERT_EQ(summary.leftOut.size(), 1u);
  EXPECT_NEAR(*summary.leftOut[0].redLanes, -0.8, 0.05);
  EXPECT_EQ(summary.leftOut[0].reason, LeftOutReason::Slipped);
  EXPECT_NEAR(summary.leftOut[0].slippedLanes, 0.8, 0.05);  // how far, whichever way
}

TEST(Calibration, MarksThatCannotBeUsedAreNamedWithTheReason) {
  KnownMark noReadings = MarkAt(0.0, 0.0);
  noReadings.red = noReadings.green = noReadings.purple = std::nullopt;
  noReadings.name = "bøjen";
  KnownMark farAway = MarkAt(0.0, 0.0);
  farAway.position = {1800.0, 650.0};  // 30 N, outside the area of positions
  farAway.name = "fyret";
  const Calibration calibration = BuildCalibration({noReadings, farAway}, {});
  EXPECT_FALSE(calibration.Corrects(Chain7B));
  ASSERT_EQ(calibration.Summaries().size(), 1u);
  const ChainCalibrationSummary& summary = calibration.Summaries()[0];
  EXPECT_EQ(summary.used, 0u);
  ASSERT_EQ(summary.leftOut.size(), 2u);
  EXPECT_EQ(summary.leftOut[0].mark.name, "bøjen");
  EXPECT_EQ(summary.leftOut[0].reason, LeftOutReason::NoReading);
  EXPECT_EQ(summary.leftOut[1].mark.name, "fyret");
  EXPECT_EQ(summary.leftOut[1].reason, LeftOutReason::OutsideArea);
}

// The readings of a receiver at a point between the marks, and where they lie.
struct Sighting {
  GeoPosition truth;
  CalculationRequest request;
};
Sighting SightingAt(double kmEast, double kmNorth) {
  const KnownMark mark = MarkAt(kmEast, kmNorth);
  Sighting sighting;
  sighting.truth = mark.position;
  sighting.request.readings = {Chain7B, mark.red, mark.green, mark.purple};
  sighting.request.position = Offset(kmEast + 3.0, kmNorth - 2.0);
  return sighting;
}

TEST(Calibration, AFixWithTheCalibrationLandsOnTheTruth) {
  const Calibration calibration = BuildCalibration(GridOfMarks(), {});
  for (bool withStart : {true, false}) {
    Sighting sighting = SightingAt(5.0, -9.0);
    if (!withStart)
      sighting.request.position.reset();
    const CalculationResult plain = Calculate(sighting.request);
    ASSERT_EQ(plain.outcome, CalculationOutcome::Fix);
    EXPECT_GT(test::MetresBetween(plain.position, sighting.truth), 50.0);
    EXPECT_FALSE(plain.correction);

    sighting.request.calibration = &calibration;
    const CalculationResult corrected = Calculate(sighting.request);
    ASSERT_EQ(corrected.outcome, CalculationOutcome::Fix);
    EXPECT_LT(test::MetresBetween(corrected.position, sighting.truth),
              10.0);  // the wave between the marks leaves a few metres
    EXPECT_EQ(StatusOf(corrected), CalculationStatus::Ok);
    EXPECT_EQ(corrected.readings.red, sighting.request.readings.red);  // as typed
    EXPECT_EQ(corrected.readings.purple, sighting.request.readings.purple);
    ASSERT_TRUE(corrected.correction && corrected.correction->green);
    EXPECT_NEAR(*corrected.correction->green, -FixedError(Pattern::Green, 5.0, -9.0), 0.01);
  }
}

// The correction is taken anew at each fix until it settles; what a fix
// reports of it is what holds at the fix, and the lanes it reports are those
// its readings were solved with.
TEST(Calibration, AFixReportsTheCorrectionAtItselfAsApplied) {
  const Calibration calibration = BuildCalibration(GridOfMarks(), {});
  const KnownMark mark = MarkAt(14.0, 0.0);  // one of the grid's
  for (const std::optional<GeoPosition> start :
       {std::optional<GeoPosition>(), std::optional<GeoPosition>(Offset(15.0, 0.8))}) {
    CalculationRequest request;
    request.readings = {Chain7B, mark.red, mark.green, mark.purple};
    request.position = start;
    request.calibration = &calibration;
    const CalculationResult fix = Calculate(request);
    ASSERT_EQ(fix.outcome, CalculationOutcome::Fix);
    ASSERT_TRUE(fix.correction);
    const CorrectionAt there = calibration.At(Chain7B, fix.position);
    ASSERT_TRUE(fix.correction->nearestKm && there.nearestKm);
    EXPECT_NEAR(*fix.correction->nearestKm, *there.nearestKm, 1e-6) << start.has_value();
    // The fix lies by the mark: the plane through the marks passes within a
    // few hundredths of a lane of each.
    EXPECT_LT(*fix.correction->nearestKm, 0.03);
    EXPECT_EQ(fix.correction->knownMarks, there.knownMarks);

    // The reported lanes added by hand to the typed readings give the same fix.
    CalculationRequest byHand = request;
    byHand.calibration = nullptr;
    for (const Pattern pattern : kAllPatterns) {
      const std::optional<double> lanes = CorrectionLanes(*fix.correction, pattern);
      ASSERT_TRUE(lanes);
      *LanesOf(byHand.readings, pattern) += *lanes;
    }
    const CalculationResult again = Calculate(byHand);
    ASSERT_EQ(again.outcome, CalculationOutcome::Fix);
    EXPECT_LT(test::MetresBetween(again.position, fix.position), 0.01);
  }
}

TEST(Calibration, ASlipIsStillFoundAndNamedInTheTypedReadings) {
  const Calibration calibration = BuildCalibration(GridOfMarks(), {});
  Sighting sighting = SightingAt(-4.0, 6.0);
  const double typedGreen = *sighting.request.readings.green;
  sighting.request.readings.green = test::Shown(typedGreen + 1.0, Pattern::Green);
  sighting.request.calibration = &calibration;
  const CalculationResult result = Calculate(sighting.request);
  ASSERT_EQ(result.outcome, CalculationOutcome::Fix);
  ASSERT_TRUE(result.corrected);
  ASSERT_EQ(result.slips.size(), 1u);
  EXPECT_EQ(result.slips[0].pattern, Pattern::Green);
  EXPECT_EQ(result.slips[0].typed, *sighting.request.readings.green);
  EXPECT_EQ(LaneReadingText(result.slips[0].corrected, Pattern::Green),
            LaneReadingText(typedGreen, Pattern::Green));
  EXPECT_LT(test::MetresBetween(result.position, sighting.truth), 10.0);
}

// Without an approximate position a slipped set is undone as from a near
// one: its readings as they are agree nowhere (a purple zone too many at 12
// km west, 10 north, was refused before any correction), or somewhere else,
// and the correction at each slipped set's own fix brings the one written to
// the mark, as its fix or named beside the fix (a red lane at 12 km east,
// whose set as typed closes 1.2 km off within the lane error there).
TEST(Calibration, ASlipIsUndoneWithoutAnApproximatePosition) {
  const Calibration calibration = BuildCalibration(GridOfMarks(), {});
  struct Case {
    double kmEast, kmNorth;
    Pattern pattern;
    double lanes;  // added to the reading written
  };
  const Case cases[] = {
      {-4.0, 6.0, Pattern::Green, 1.0},   {5.0, -9.0, Pattern::Purple, 10.0},
      {12.0, 3.0, Pattern::Red, -1.0},    {0.0, 15.0, Pattern::Green, -10.0},
      {8.0, 8.0, Pattern::Red, 24.0},     {-8.0, 0.0, Pattern::Green, 18.0},
      {3.0, -3.0, Pattern::Green, -18.0}, {-12.0, 10.0, Pattern::Purple, 30.0},
      {10.0, -6.0, Pattern::Red, -24.0},  {6.0, 12.0, Pattern::Purple, -30.0},
  };
  for (const Case& c : cases) {
    for (const bool withStart : {false, true}) {
      SCOPED_TRACE(std::to_string(c.kmEast) + " " + std::to_string(c.kmNorth) + " " +
                   std::to_string(c.lanes) + (withStart ? ", near start" : ", no start"));
      Sighting sighting = SightingAt(c.kmEast, c.kmNorth);
      std::optional<double>& slipped = LanesOf(sighting.request.readings, c.pattern);
      slipped = test::Shown(*slipped + c.lanes, c.pattern);
      if (!withStart)
        sighting.request.position.reset();
      sighting.request.calibration = &calibration;
      const CalculationResult result = Calculate(sighting.request);
      ASSERT_EQ(result.outcome, CalculationOutcome::Fix);
      EXPECT_EQ(StatusOf(result), CalculationStatus::Check);
      // The slip written is the fix's own, or named beside it with its fix
      // at the mark.
      std::optional<GeoPosition> atSlip;
      if (result.corrected && result.slips.front().pattern == c.pattern)
        atSlip = result.position;
      for (const CalculationResult::Alternative& other : result.alternatives)
        if (other.slip && other.slip->pattern == c.pattern)
          atSlip = other.position;
      ASSERT_TRUE(atSlip);
      EXPECT_LT(test::MetresBetween(*atSlip, sighting.truth), 20.0);
    }
  }
}

TEST(Calibration, APositionsReadingsAreAReceiversAndConvertBack) {
  const Calibration calibration = BuildCalibration(GridOfMarks(), {});
  CalculationRequest request;
  request.readings.chain = Chain7B;
  request.position = Offset(8.0, 3.0);
  request.calibration = &calibration;
  const CalculationResult readings = Calculate(request);
  ASSERT_EQ(readings.outcome, CalculationOutcome::Readings);
  ASSERT_TRUE(readings.correction);
  const KnownMark receiver = MarkAt(8.0, 3.0);
  ASSERT_TRUE(readings.readings.red && readings.readings.purple);
  EXPECT_NEAR(*readings.readings.red, *receiver.red, 0.01);
  EXPECT_NEAR(*readings.readings.purple, *receiver.purple, 0.01);

  // Typed again as shown, the readings give the position back.
  CalculationRequest back = request;
  back.readings = test::AsShown(readings.readings);
  const CalculationResult fix = Calculate(back);
  ASSERT_EQ(fix.outcome, CalculationOutcome::Fix);
  EXPECT_LT(test::MetresBetween(fix.position, *request.position), 1.0);
}

// At 55:38.146 / 10:42.746 on "7B", south of the master on the purple
// baseline's extension, the lattice's purple count is 0.053 lane. A receiver
// whose purple reads 0.15 lane low shows less than the pattern's first lane,
// which no reading text holds: that reading is named, not written, and the
// row is to check. Every reading written reads back to the position.
TEST(Calibration, AReadingBeforeItsPatternsStartIsNamedNotWritten) {
  constexpr GeoPosition kRear{3338.146, 642.746};
  const double lattice = *ReadingsAt(*PrepareChain(Chain7B), kRear).readings.purple;
  ASSERT_NEAR(lattice, 0.053, 0.001);
  struct Case {
    const char* what;
    double purpleCorrection;  // lanes added to typed readings
    bool written;
  };
  const Case cases[] = {
      {"0.15 lane low: before the start", 0.15, false},
      {"0.0004 lane before the start: shown as the first lane", lattice + 0.0004, true},
      {"0.15 lane high", -0.15, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandCorrection sheet;
    sheet.chain = Chain7B;
    sheet.red = 0.0;
    sheet.green = 0.0;
    sheet.purple = c.purpleCorrection;
    const Calibration calibration = BuildCalibration({}, {sheet});
    CalculationRequest request;
    request.readings.chain = Chain7B;
    request.position = kRear;
    request.calibration = &calibration;
    const CalculationResult readings = Calculate(request);
    ASSERT_EQ(readings.outcome, CalculationOutcome::Readings);
    EXPECT_EQ(readings.readings.purple.has_value(), c.written);
    if (c.written) {
      EXPECT_TRUE(readings.beforeStart.empty());
      EXPECT_EQ(StatusOf(readings), CalculationStatus::Ok);
    } else {
      ASSERT_EQ(readings.beforeStart.size(), 1u);
      EXPECT_EQ(readings.beforeStart[0].pattern, Pattern::Purple);
      EXPECT_NEAR(readings.beforeStart[0].lanes, 0.097, 0.001);
      EXPECT_EQ(StatusOf(readings), CalculationStatus::Check);
    }
    for (const Pattern pattern : kAllPatterns) {
      const std::string text = ReadingText(LanesOf(readings.readings, pattern), pattern);
      if (!text.empty()) {
        EXPECT_TRUE(NormalizedReading(text, pattern).accepted) << text;
      }
    }
    CalculationRequest back = request;
    back.readings = test::AsShown(readings.readings);
    const CalculationResult fix = Calculate(back);
    ASSERT_EQ(fix.outcome, CalculationOutcome::Fix);
    EXPECT_LT(test::MetresBetween(fix.position, kRear), 2.0);
  }
}

TEST(Calibration, TheEllipseIsDrawnForTheErrorLeftNeverBelowTheFloor) {
  // Marks whose readings carry a reading error: the leave-one-out spread
  // then exceeds a small floor, and the ellipse grows with it.
  std::vector<KnownMark> marks = GridOfMarks();
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const double noise = (i % 2 == 0 ? 1.0 : -1.0) * 0.04;
    marks[i].red = test::Shown(*marks[i].red + noise, Pattern::Red);
  }
  const Calibration calibration = BuildCalibration(marks, {});
  Sighting sighting = SightingAt(2.0, 2.0);
  sighting.request.calibration = &calibration;
  for (double floor : {0.005, 0.2}) {
    sighting.request.laneSigma = floor;
    const CalculationResult result = Calculate(sighting.request);
    ASSERT_EQ(result.outcome, CalculationOutcome::Fix);
    ASSERT_TRUE(result.correction && result.correction->laneSigma);
    const double sigma = *result.correction->laneSigma;
    EXPECT_GT(sigma, 0.01);
    EXPECT_LT(sigma, 0.1);
    const std::optional<ErrorEllipse> expected =
        FixErrorEllipse(Chain7B, result.pair, result.position.latMinutes,
                        result.position.lonMinutes, std::hypot(floor, sigma));
    ASSERT_TRUE(result.ellipse && expected);
    EXPECT_NEAR(result.ellipse->semiMajorMetres, expected->semiMajorMetres, 1e-6) << floor;
    EXPECT_FALSE(result.uncorrectedEllipse);  // corrected: no allowance for fixed errors
  }
}

TEST(Calibration, TheErrorLeftGrowsBeyondTheMarks) {
  // The marks measure their leave-one-out error 14 km apart; 40 km beyond the
  // grid's edge the fixed error has had room to change.
  const Calibration calibration = BuildCalibration(GridOfMarks(), {});
  const CorrectionAt among = calibration.At(Chain7B, Offset(7.0, 7.0));
  // Only the northern row can be in reach, at 40, 42.4 and 48.8 km; the next row is 54 km away.
  const CorrectionAt beyond = calibration.At(Chain7B, Offset(0.0, 68.0));
  ASSERT_TRUE(among.laneSigma && beyond.laneSigma);
  EXPECT_GE(beyond.knownMarks, kMarksForCalibratedError);
  EXPECT_GT(*beyond.laneSigma, 2.0 * *among.laneSigma);
}

// The fixed errors of FixedError with a bend that a patch of marks hardly
// sees: a wave of 0.04 lane and some 60 km, lanes.
double BendingError(Pattern pattern, double kmEast, double kmNorth) {
  const double phase = 1.3 * static_cast<double>(IndexOf(pattern));
  return FixedError(pattern, kmEast, kmNorth) + 0.04 * std::sin((kmEast + kmNorth) / 9.0 + phase);
}

// A mark noted over BendingError with a reading error of `noise` lanes.
KnownMark BendingMarkAt(double kmEast, double kmNorth, double noise) {
  KnownMark mark = MarkAt(kmEast, kmNorth);
  const std::array<double, 4> counts = LaneCountsAt(*PreparedChainOf(Chain7B), mark.position);
  mark.red =
      test::Shown(counts[1] + BendingError(Pattern::Red, kmEast, kmNorth) + noise, Pattern::Red);
  mark.green = test::Shown(counts[2] + BendingError(Pattern::Green, kmEast, kmNorth) - noise,
                           Pattern::Green);
  mark.purple = test::Shown(
      counts[3] + BendingError(Pattern::Purple, kmEast, kmNorth) + 0.5 * noise, Pattern::Purple);
  return mark;
}

TEST(Calibration, TheLaneErrorHoldsTheCorrectionsErrorAwayFromTheMarks) {
  // Known marks in a patch 10 km across, noted with a reading error of up to
  // 0.02 lane, or five a chain 25 km apart: far from them the fixed error
  // parts from what they predict as it parts between them, and the lane
  // error stated there says so (95 %: 1.96 of it).
  struct Case {
    const char* name;
    std::vector<KnownMark> marks;
  };
  std::vector<KnownMark> patch, five;
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j)
      patch.push_back(BendingMarkAt(2.5 * i, 2.5 * j, 0.01 * ((7 * i + 3 * j + 20) % 5 - 2)));
  for (const auto& [east, north] : std::vector<std::pair<double, double>>{
           {0.0, 0.0}, {25.0, 0.0}, {-25.0, 0.0}, {0.0, 25.0}, {0.0, -25.0}})
    five.push_back(BendingMarkAt(east, north, 0.0));
  for (const Case& c : {Case{"patch", patch}, Case{"five", five}}) {
    const Calibration calibration = BuildCalibration(c.marks, {});
    int held = 0, asked = 0;
    for (double km : {20.0, 30.0, 40.0})
      for (int direction = 0; direction < 8; ++direction) {
        const double angle = direction * M_PI / 4.0 + 0.3;
        const double east = km * std::sin(angle), north = km * std::cos(angle);
        const CorrectionAt at = calibration.At(Chain7B, Offset(east, north));
        ASSERT_TRUE(at.laneSigma) << c.name << " " << km << " km";
        for (Pattern pattern : {Pattern::Red, Pattern::Green, Pattern::Purple}) {
          const std::optional<double> lanes = CorrectionLanes(at, pattern);
          ASSERT_TRUE(lanes);
          ++asked;
          const double missed = std::fabs(*lanes + BendingError(pattern, east, north));
          held += missed <= 1.96 * *at.laneSigma ? 1 : 0;
        }
      }
    EXPECT_GE(held, asked * 19 / 20) << c.name;
  }
}

TEST(Calibration, TheLaneErrorGrowsAsTheResidualsPartNotAsTheMarksLie) {
  // The same marks over a field that parts and over one that does not: the
  // lane error 30 km out follows the field, from about the marks' own
  // rounding to a few hundredths of a lane; At states what LaneErrorAt says.
  std::vector<KnownMark> parting, flat;
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j) {
      parting.push_back(MarkAt(2.5 * i, 2.5 * j));
      KnownMark same = parting.back();
      const std::array<double, 4> counts = LaneCountsAt(*PreparedChainOf(Chain7B), same.position);
      same.red = test::Shown(counts[1] + 0.2, Pattern::Red);
      same.green = test::Shown(counts[2] - 0.15, Pattern::Green);
      same.purple = test::Shown(counts[3] + 0.1, Pattern::Purple);
      flat.push_back(same);
    }
  const Calibration parts = BuildCalibration(parting, {});
  const Calibration stays = BuildCalibration(flat, {});
  const GeoPosition out = Offset(30.0, 0.0);
  const std::optional<double> far = parts.LaneErrorAt(Chain7B, out);
  const std::optional<double> flatFar = stays.LaneErrorAt(Chain7B, out);
  ASSERT_TRUE(far && flatFar);
  EXPECT_LT(*flatFar, 0.005);
  EXPECT_GT(*far, 0.02);
  EXPECT_GT(*far, *parts.LaneErrorAt(Chain7B, Offset(1.0, 1.0)) * 3.0);
  EXPECT_EQ(parts.At(Chain7B, out).laneSigma, far);
}

}  // namespace
}  // namespace skerrit
