#include "engine/slip_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/calculation.h"
#include "engine/geometry.h"
#include "engine/units.h"
#include "tests/engine/engine_test_support.h"
#include "text/reading_text.h"

namespace skerrit {
namespace {

using test::MetresBetween;
using test::ReadingTextOf;

// The text of a slip's corrected reading.
std::string CorrectedOf(const ReadingSlip& slip) {
  return LaneReadingText(slip.corrected, slip.pattern);
}

// The readings of 55:40 N, 10:50 E on "7B", from a start 3' north and east.
constexpr GeoPosition kMark{3340.0, 650.0};
CalculationRequest MarkWith(const char* red, const char* green, const char* purple) {
  CalculationRequest request;
  request.readings = test::ReadingsOf(Chain7B, red, green, purple);
  request.position = GeoPosition{3343.0, 653.0};
  return request;
}

struct SlipCase {
  const char* red;
  const char* green;
  const char* purple;
  Pattern pattern;
  SlipKind kind;
  // Signed count of units of `kind`, typed less corrected: 13.934 for 3.934 is +1 ten-lane step,
  // 35.081 for 45.081 is -1.
  int excess;
  const char* corrected;
};

TEST(SlipSearch, FindsTheOneSlippedReadingAndTheMark) {
  const SlipCase cases[] = {
      {"1E 3.934", "1B 45.081", "1A 51.685", Pattern::Red, SlipKind::Zone, 1, "1D 3.934"},
      {"1C 3.934", "1B 45.081", "1A 51.685", Pattern::Red, SlipKind::Zone, -1, "1D 3.934"},
      {"1D 13.934", "1B 45.081", "1A 51.685", Pattern::Red, SlipKind::TenLanes, 1, "1D 3.934"},
      {"1D 3.934", "1C 45.081", "1A 51.685", Pattern::Green, SlipKind::Zone, 1, "1B 45.081"},
      {"1D 3.934", "1A 45.081", "1A 51.685", Pattern::Green, SlipKind::Zone, -1, "1B 45.081"},
      {"1D 3.934", "1B 35.081", "1A 51.685", Pattern::Green, SlipKind::TenLanes, -1, "1B 45.081"},
      {"1D 3.934", "1B 45.081", "1B 51.685", Pattern::Purple, SlipKind::Zone, 1, "1A 51.685"},
      {"1D 3.934", "1B 45.081", "1A 52.685", Pattern::Purple, SlipKind::Lane, 1, "1A 51.685"},
      {"1D 3.934", "1B 45.081", "1A 50.685", Pattern::Purple, SlipKind::Lane, -1, "1A 51.685"},
      {"1D 3.934", "1B 45.081", "1A 61.685", Pattern::Purple, SlipKind::TenLanes, 1, "1A 51.685"},
      {"1D 3.934", "1B 45.081", "1A 41.685", Pattern::Purple, SlipKind::TenLanes, -1, "1A 51.685"},
  };
  for (const SlipCase& c : cases) {
    SCOPED_TRACE(std::string(c.red) + " | " + c.green + " | " + c.purple);
    const CalculationResult result = Calculate(MarkWith(c.red, c.green, c.purple));
    ASSERT_EQ(result.outcome, CalculationOutcome::Fix);
    EXPECT_EQ(StatusOf(result), CalculationStatus::Check);
    EXPECT_TRUE(result.corrected);
    ASSERT_EQ(result.slips.size(), 1u);
    EXPECT_EQ(result.slips[0].pattern, c.pattern);
    EXPECT_EQ(result.slips[0].kind, c.kind);
    EXPECT_EQ(result.slips[0].excess, c.excess);
    EXPECT_EQ(CorrectedOf(result.slips[0]), c.corrected);
    EXPECT_LT(MetresBetween(result.position, kMark), 5.0);
    // Never a reading changed silently: the result shows them as typed.
    EXPECT_EQ(ReadingTextOf(result.readings, Pattern::Red), c.red);
    EXPECT_EQ(ReadingTextOf(result.readings, Pattern::Green), c.green);
    EXPECT_EQ(ReadingTextOf(result.readings, Pattern::Purple), c.purple);
    EXPECT_EQ(result.readings.red, MarkWith(c.red, c.green, c.purple).readings.red);
  }
}

TEST(SlipSearch, LeavesReadingsThatAgreeAlone) {
  const CalculationResult result = Calculate(MarkWith("1D 3.934", "1B 45.081", "1A 51.685"));
  ASSERT_EQ(result.outcome, CalculationOutcome::Fix);
  EXPECT_EQ(StatusOf(result), CalculationStatus::Ok);
  EXPECT_TRUE(result.slips.empty());
  EXPECT_FALSE(result.corrected);
}

TEST(SlipSearch, TakesTheReadingsAsTypedWhenAskedTo) {
  CalculationRequest request = MarkWith("1D 3.934", "1B 45.081", "1A 61.685");
  // The purple reading is ten lanes high, as in a row of the table above that is corrected to a
  // fix; here the same set must stay refused.
  request.seekSlips = false;
  const CalculationResult result = Calculate(request);
  EXPECT_EQ(result.outcome, CalculationOutcome::ReadingsDisagree);
  EXPECT_EQ(StatusOf(result), CalculationStatus::Error);
  EXPECT_TRUE(result.slips.empty());
}

// Green "1B 34.216" written as "1I 35.216" agrees within half a lane, 500 m
// from the mark: for uncorrected readings, whose fixed errors may close a
// set by that much, the set as typed is clearly likelier than a slip. Its
// fix stands, `ok`, and its ellipse, widened by the misclosure, reaches the
// slip's fix.
TEST(SlipSearch, KeepsALooseSetThatNoSlipClearlyBeats) {
  CalculationRequest request = MarkWith("1C 12.723", "1I 35.216", "1B 66.085");
  request.position = GeoPosition{3329.0, 569.0};
  request.seekSlips = false;
  const CalculationResult as_typed = Calculate(request);
  ASSERT_EQ(as_typed.outcome, CalculationOutcome::Fix);
  ASSERT_TRUE(as_typed.residualLanes);
  EXPECT_GT(std::fabs(*as_typed.residualLanes), 0.4);

  request.seekSlips = true;
  const CalculationResult result = Calculate(request);
  ASSERT_EQ(result.outcome, CalculationOutcome::Fix);
  EXPECT_EQ(StatusOf(result), CalculationStatus::Ok);
  EXPECT_TRUE(result.slips.empty());
  EXPECT_LT(MetresBetween(result.position, as_typed.position), 1.0);
  ASSERT_TRUE(result.ellipse);
  EXPECT_GT(result.ellipse->semiMajorMetres, MetresBetween(result.position, {3327.0, 571.0}));
}

// At 55:20 N, 9:20 E red and purple run nearly parallel: a red lane one too
// many or a purple lane one too few would each make the three agree, 1.2 km
// apart. The red one closes exactly and is the likelier: its fix is the
// position, and the purple one is named after it with its distance.
TEST(SlipSearch, NamesSeveralSlipsLikeliestFirst) {
  CalculationRequest request = MarkWith("1C 23.784", "1J 45.790", "1B 69.770");
  request.position = GeoPosition{3322.0, 558.0};
  const CalculationResult result = Calculate(request);
  ASSERT_EQ(result.outcome, CalculationOutcome::Fix);
  EXPECT_EQ(StatusOf(result), CalculationStatus::Check);
  EXPECT_TRUE(result.corrected);
  ASSERT_EQ(result.slips.size(), 2u);
  EXPECT_EQ(CorrectedOf(result.slips[0]), "1C 22.784");
  EXPECT_EQ(CorrectedOf(result.slips[1]), "1B 68.770");
  EXPECT_LT(MetresBetween(result.position, {3320.0, 560.0}), 5.0);
  ASSERT_EQ(result.alternatives.size(), 1u);
  const CalculationResult::Alternative& other = result.alternatives[0];
  ASSERT_TRUE(other.slip);
  EXPECT_EQ(CorrectedOf(*other.slip), "1B 68.770");
  EXPECT_NEAR(other.distanceMetres, MetresBetween(result.position, other.position), 1.0);
  EXPECT_GT(other.distanceMetres, 500.0);
}

}  // namespace
}  // namespace skerrit
