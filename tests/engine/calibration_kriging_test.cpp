#include "engine/calibration_kriging.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/calibration.h"
#include "engine/calibration_build.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"
#include "engine_test_support.h"

namespace skerrit {
namespace {

using test::Offset;
using test::Shown;

// A fixed error that steps across a coast running north at 0 km east:
// `low` lanes west of it, `low + step` east, over about 2 km; the same on
// every pattern.
double Stepped(double kmEast, double low, double step) {
  return low + step / (1.0 + std::exp(-kmEast / 0.5));
}

KnownMark SteppedMark(double kmEast, double kmNorth, double noise) {
  KnownMark mark;
  mark.chain = Chain7B;
  mark.position = Offset(kmEast, kmNorth);
  const std::array<double, 4> counts = LaneCountsAt(*PreparedChainOf(Chain7B), mark.position);
  const double error = Stepped(kmEast, 0.1, 0.45) + noise;
  mark.red = Shown(counts[1] + error, Pattern::Red);
  mark.green = Shown(counts[2] + error, Pattern::Green);
  mark.purple = Shown(counts[3] + error, Pattern::Purple);
  return mark;
}

// Marks 2 km apart over 30 by 30 km across the step, with a reading error
// of up to 0.01 lane.
std::vector<KnownMark> MarksAcrossTheStep() {
  std::vector<KnownMark> marks;
  for (int i = -7; i <= 7; ++i)
    for (int j = -7; j <= 7; ++j)
      marks.push_back(SteppedMark(2.0 * i + 0.3, 2.0 * j,
                                  0.01 * std::sin(1e3 * static_cast<double>(i * 31 + j))));
  return marks;
}

// A sharp step in the fixed error: the plane through the marks near it
// smooths it away, kriging follows it; the leave-one-out errors tell the
// two apart, and the calibration takes kriging and says so.
TEST(Kriging, FollowsAStepThePlaneSmoothsAndIsChosenForIt) {
  const std::vector<KnownMark> marks = MarksAcrossTheStep();
  Interpolation plane;
  plane.choice = Interpolation::Choice::Plane;
  const Calibration byPlane = BuildCalibration(marks, {}, plane);
  const Calibration chosen = BuildCalibration(marks, {});
  ASSERT_EQ(chosen.Summaries().size(), 1u);
  EXPECT_TRUE(chosen.Summaries()[0].kriged);
  EXPECT_FALSE(byPlane.Summaries()[0].kriged);
  EXPECT_LT(chosen.Summaries()[0].lanesAfter, byPlane.Summaries()[0].lanesAfter);
  // Between the marks, within 3 km of the coast, on either side.
  double planeSquares = 0.0, krigedSquares = 0.0;
  int n = 0;
  for (double kmEast : {-2.7, -1.3, -0.6, 0.6, 1.3, 2.7})
    for (double kmNorth : {-9.0, -3.0, 5.0}) {
      const GeoPosition at = Offset(kmEast, kmNorth);
      const double truth = -Stepped(kmEast, 0.1, 0.45);
      const std::optional<double> p = byPlane.At(Chain7B, at).red;
      const std::optional<double> k = chosen.At(Chain7B, at).red;
      ASSERT_TRUE(p && k);
      planeSquares += (*p - truth) * (*p - truth);
      krigedSquares += (*k - truth) * (*k - truth);
      ++n;
    }
  EXPECT_LT(std::sqrt(krigedSquares / n), 0.7 * std::sqrt(planeSquares / n));
}

// The lane error stated with kriging holds its corrections' errors between
// the marks, across the step too, grows away from them, and is what the
// correction states.
TEST(Kriging, ItsLaneErrorHoldsBetweenTheMarksAndGrowsAway) {
  const Calibration chosen = BuildCalibration(MarksAcrossTheStep(), {});
  ASSERT_TRUE(chosen.Summaries()[0].kriged);
  int held = 0, tried = 0;
  for (double kmEast = -13.0; kmEast <= 13.0; kmEast += 0.7)
    for (double kmNorth = -13.0; kmNorth <= 13.0; kmNorth += 3.1) {
      const CorrectionAt at = chosen.At(Chain7B, Offset(kmEast, kmNorth));
      ASSERT_TRUE(at.red && at.laneSigma);
      held += std::fabs(*at.red + Stepped(kmEast, 0.1, 0.45)) <= 1.96 * *at.laneSigma ? 1 : 0;
      ++tried;
    }
  EXPECT_GE(held, 0.9 * tried);
  const std::optional<double> among = chosen.LaneErrorAt(Chain7B, Offset(-5.0, 1.0));
  const std::optional<double> beyond = chosen.LaneErrorAt(Chain7B, Offset(-40.0, 1.0));
  ASSERT_TRUE(among && beyond);
  EXPECT_GT(*beyond, 2.0 * *among);
  EXPECT_EQ(chosen.At(Chain7B, Offset(-40.0, 1.0)).laneSigma, beyond);
}

}  // namespace
}  // namespace skerrit
