#include "text/field_rules.h"

#include <gtest/gtest.h>

#include "engine/decimal.h"
#include "text/angle_text.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace skerrit {
namespace {

struct PositionCase {
  std::string typed;
  int kind;
  std::string shown;
  int valid;
};

TEST(ValidatePositionText, AcceptsBoundsIncludedAndReturnsStandardForm) {
  const std::string nines(400, '9');
  const std::vector<PositionCase> cases = {
      {"40:00.000", kLatitudeKind, "40:00.000", 1},
      {"70:00.000", kLatitudeKind, "70:00.000", 1},
      {"56:5,5", kLatitudeKind, "56:05.500", 1},
      {"39:59.999", kLatitudeKind, "39:59.999", 0},
      {"70:00.001", kLatitudeKind, "70:00.001", 0},
      {"", kLatitudeKind, "0:00.000", 0},
      {"999999999", kLatitudeKind, "59999999940.000", 0},
      // Not a number is refused although it compares below no bound.
      {"5:-" + nines + ".5e999", kLatitudeKind, "nan", 0},
      {"1:00.000", kLongitudeKind, "1:00.000", 1},
      {"20:00.000", kLongitudeKind, "20:00.000", 1},
      {"0:59.999", kLongitudeKind, "0:59.999", 0},
      {"20:00.001", kLongitudeKind, "20:00.001", 0},
      {"12:00.000", kLongitudeKind, "12:00.000", 1},
      // Any kind but 0 is a longitude.
      {"12:00.000", 7, "12:00.000", 1},
      {"56:00.000", 7, "56:00.000", 0},
      {"12:00.000", kLatitudeKind, "12:00.000", 0},
  };
  for (const PositionCase& c : cases) {
    int valid = -1;
    EXPECT_EQ(ValidatePositionText(c.typed, c.kind, valid), c.shown) << '"' << c.typed << '"';
    EXPECT_EQ(valid, c.valid) << '"' << c.typed << "\" kind " << c.kind;
    const CheckedText checked = ValidatedPosition(c.typed, c.kind);
    EXPECT_EQ(checked.text, c.shown) << '"' << c.typed << '"';
    EXPECT_EQ(checked.accepted, c.valid == 1) << '"' << c.typed << "\" kind " << c.kind;
  }
}

TEST(ReadingWarning, NamesEachPatternsRange) {
  EXPECT_EQ(ReadingWarning(Pattern::Red), kRedWarning);
  EXPECT_EQ(ReadingWarning(Pattern::Green), kGreenWarning);
  EXPECT_EQ(ReadingWarning(Pattern::Purple), kPurpleWarning);
  EXPECT_TRUE(ReadingWarning(static_cast<Pattern>(0)).empty());
  EXPECT_TRUE(ReadingWarning(static_cast<Pattern>(4)).empty());
}

// The labels above the reading fields, as the dialog has always shown them.
TEST(LaneRangeLabel, NamesEachPatternsLanes) {
  EXPECT_EQ(LaneRangeLabel(Pattern::Red), "00.01-23.99");
  EXPECT_EQ(LaneRangeLabel(Pattern::Green), "30.00-47.99");
  EXPECT_EQ(LaneRangeLabel(Pattern::Purple), "50.00-79.99");
  EXPECT_EQ(LaneRangeLabel(static_cast<Pattern>(0)), "");
}

TEST(ShiftedAngleText, MovesAFixToWgs84) {
  EXPECT_EQ(ShiftedAngleText("56:00.000", kWgs84LatShiftMinutes), "55:59.964");
  EXPECT_EQ(ShiftedAngleText("12:00.000", kWgs84LonShiftMinutes), "11:59.924");
  EXPECT_EQ(ShiftedAngleText("56:00.036", kWgs84LatShiftMinutes), "56:00.000");
}

// The degrees come from numbers, but must be what the texts between give.
TEST(ShiftedDecimalDegrees, GivesWhatTheShiftedTextsGive) {
  EXPECT_EQ(ShiftedDecimalDegrees(3360.0, kWgs84LatShiftMinutes), "55.999400");
  EXPECT_EQ(ShiftedDecimalDegrees(720.0, kWgs84LonShiftMinutes), "11.998733");
  EXPECT_EQ(ShiftedDecimalDegrees(0.036, kWgs84LatShiftMinutes), "0.000000");
  const auto throughTexts = [](double minutes, double shift) {
    return FormatFixed(ParseAngleText(ShiftedAngleText(FormatAngleText(minutes), shift)) / 60.0, 6);
  };
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> minutes = {0.0,    -0.0,         0.01,       0.0359,    0.036,
                                 0.0761, -30.5,        1e12,       1e300,     inf,
                                 -inf,   std::nan(""), 3359.99995, 3360.0004, 2147483647.5};
  // Fixes anywhere between the equator and 90 degrees, with every rounding of
  // the thousandths.
  for (int i = 0; i < 20000; ++i)
    minutes.push_back(i * 0.2700013 + (i % 7) * 1e-4);
  // Whole thousandths either way, none, and a shift that is not whole
  // thousandths (the texts then decide).
  for (const double shift :
       {kWgs84LatShiftMinutes, kWgs84LonShiftMinutes, 0.0, -0.5, 1.25, 0.0365, 1e-7})
    for (const double m : minutes)
      ASSERT_EQ(ShiftedDecimalDegrees(m, shift), throughTexts(m, shift)) << m << " " << shift;
}

}  // namespace
}  // namespace skerrit
