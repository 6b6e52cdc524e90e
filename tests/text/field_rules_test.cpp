#include "text/field_rules.h"
#include "datum/fixed_shift.h"

#include <gtest/gtest.h>

#include "text/angle_text.h"
#include "text/decimal.h"
#include "text/reading_text.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace skerrit {
namespace {

struct PositionCase {
  std::string typed;
  PositionKind kind;
  std::string shown;
  int valid;
};

// Each case through ValidatedPosition and through ValidatePositionText with
// the int kind the dialog passes for it (0 a latitude, 1 a longitude).
void CheckPositions(const std::vector<PositionCase>& cases) {
  for (const PositionCase& c : cases) {
    const bool latitude = c.kind == PositionKind::Latitude;
    const char* const name = latitude ? "\" latitude" : "\" longitude";
    int valid = -1;
    EXPECT_EQ(ValidatePositionText(c.typed, latitude ? 0 : 1, valid), c.shown)
        << '"' << c.typed << '"';
    EXPECT_EQ(valid, c.valid) << '"' << c.typed << name;
    const CheckedText checked = ValidatedPosition(c.typed, c.kind);
    EXPECT_EQ(checked.text, c.shown) << '"' << c.typed << '"';
    EXPECT_EQ(checked.accepted, c.valid == 1) << '"' << c.typed << name;
  }
}

TEST(ValidatePositionText, AcceptsBoundsIncludedAndReturnsStandardForm) {
  const std::string nines(400, '9');
  const std::vector<PositionCase> cases = {
      {"40:00.000", PositionKind::Latitude, "40:00.000", 1},
      {"70:00.000", PositionKind::Latitude, "70:00.000", 1},
      {"56:5,5", PositionKind::Latitude, "56:05.500", 1},
      {"39:59.999", PositionKind::Latitude, "39:59.999", 0},
      {"70:00.001", PositionKind::Latitude, "70:00.001", 0},
      {"", PositionKind::Latitude, "0:00.000", 0},
      {"999999999", PositionKind::Latitude, "59999999940.000", 0},
      // Not a number is refused although it compares below no bound.
      {"5:-" + nines + ".5e999", PositionKind::Latitude, "nan", 0},
      {"1:00.000", PositionKind::Longitude, "1:00.000", 1},
      {"20:00.000", PositionKind::Longitude, "20:00.000", 1},
      {"0:59.999", PositionKind::Longitude, "0:59.999", 0},
      {"20:00.001", PositionKind::Longitude, "20:00.001", 0},
      {"12:00.000", PositionKind::Longitude, "12:00.000", 1},
      {"12:00.000", PositionKind::Latitude, "12:00.000", 0},
  };
  CheckPositions(cases);
}

// The int kind: 0 is a latitude, with its range and its end letter; any other
// value a longitude.
TEST(ValidatePositionText, ReadsKindZeroAsLatitudeAndAnyOtherAsLongitude) {
  struct KindCase {
    int kind;
    std::string typed;
    std::string shown;
    int valid;
  };
  const std::vector<KindCase> cases = {
      {0, "56:00.000", "56:00.000", 1},
      {0, "12:00.000", "12:00.000", 0},
      {0, "56:30N", "56:30.000", 1},
      {1, "12:00.000", "12:00.000", 1},
      {1, "56:00.000", "56:00.000", 0},
      {7, "12:00.000", "12:00.000", 1},
      {7, "56:00.000", "56:00.000", 0},
      {7, "12:30E", "12:30.000", 1},
      {7, "12:30N", "12:30.000", 0},
      {-1, "12:00.000", "12:00.000", 1},
      {-1, "56:00.000", "56:00.000", 0},
      {std::numeric_limits<int>::max(), "12:00.000", "12:00.000", 1},
      {std::numeric_limits<int>::min(), "56:00.000", "56:00.000", 0},
  };
  for (const KindCase& c : cases) {
    int valid = -1;
    EXPECT_EQ(ValidatePositionText(c.typed, c.kind, valid), c.shown) << '"' << c.typed << '"';
    EXPECT_EQ(valid, c.valid) << '"' << c.typed << "\" kind " << c.kind;
  }
}

// Any separator but a letter is taken as it stands; a letter only as the half
// of the globe, at the end.
TEST(ValidatePositionText, TakesTheTypedFormsAndRefusesStrayLetters) {
  const std::vector<PositionCase> cases = {
      {"56 5 5", PositionKind::Latitude, "56:05.500", 1},
      {"56-05.5", PositionKind::Latitude, "56:05.500", 1},
      {"56\u00B005,5'", PositionKind::Latitude, "56:05.500", 1},
      {"56.5", PositionKind::Latitude, "56:05.000", 1},
      // The minutes end at the second separator.
      {"56:  5", PositionKind::Latitude, "56:00.500", 1},
      {"56: -5", PositionKind::Latitude, "56:00.500", 1},
      {"92:  66;", PositionKind::Latitude, "92:00.660", 0},
      // North closes a latitude, east (Ø or E) a longitude, in either case.
      {"56:30N", PositionKind::Latitude, "56:30.000", 1},
      {"56:05,5 n", PositionKind::Latitude, "56:05.500", 1},
      {"56\u00B005,5'N", PositionKind::Latitude, "56:05.500", 1},
      {"12:30 \u00D8", PositionKind::Longitude, "12:30.000", 1},
      {"12\u00B030'\u00D8", PositionKind::Longitude, "12:30.000", 1},
      {"12:30,5 \u00F8", PositionKind::Longitude, "12:30.500", 1},
      {"12:30E", PositionKind::Longitude, "12:30.000", 1},
      {"12:30.5e", PositionKind::Longitude, "12:30.500", 1},
      {"12 E", PositionKind::Longitude, "12:00.000", 1},
      // A letter typed for a digit or a separator would read as a separator.
      {"56:3o", PositionKind::Latitude, "56:03.000", 0},
      {"56:xx", PositionKind::Latitude, "56:00.000", 0},
      {"56N30", PositionKind::Latitude, "56:30.000", 0},
      {"56:30,5x", PositionKind::Latitude, "56:30.500", 0},
      {"56:00.5e1", PositionKind::Latitude, "56:05.000", 0},
      {"12:3\u00E6", PositionKind::Longitude, "12:03.000", 0},
      {"12:30\u00D8.5", PositionKind::Longitude, "12:30.000", 0},
      // Ø right behind a digit may be a zero typed with its slash.
      {"12:3\u00D8", PositionKind::Longitude, "12:03.000", 0},
      {"12:30\u00F8", PositionKind::Longitude, "12:30.000", 0},
      {"1\u00D8", PositionKind::Longitude, "1:00.000", 0},
      // The other half of the globe, or the other field's letter.
      {"56:30S", PositionKind::Latitude, "56:30.000", 0},
      {"12:30W", PositionKind::Longitude, "12:30.000", 0},
      {"12:30 V", PositionKind::Longitude, "12:30.000", 0},
      {"56:30E", PositionKind::Latitude, "56:30.000", 0},
      {"12:30N", PositionKind::Longitude, "12:30.000", 0},
      {"56:30 NB", PositionKind::Latitude, "56:30.000", 0},
  };
  CheckPositions(cases);
}

TEST(ReadingWarning, NamesEachPatternsRange) {
  EXPECT_EQ(ReadingWarning(Pattern::Red), kRedWarning);
  EXPECT_EQ(ReadingWarning(Pattern::Green), kGreenWarning);
  EXPECT_EQ(ReadingWarning(Pattern::Purple), kPurpleWarning);
  EXPECT_TRUE(ReadingWarning(static_cast<Pattern>(0)).empty());
  EXPECT_TRUE(ReadingWarning(static_cast<Pattern>(4)).empty());
}

// The labels above the reading fields, as the dialog shows them.
TEST(LaneRangeLabel, NamesEachPatternsLanes) {
  EXPECT_EQ(LaneRangeLabel(Pattern::Red), "00.01-23.99");
  EXPECT_EQ(LaneRangeLabel(Pattern::Green), "30.00-47.99");
  EXPECT_EQ(LaneRangeLabel(Pattern::Purple), "50.00-79.99");
  EXPECT_EQ(LaneRangeLabel(static_cast<Pattern>(0)), "");
}

TEST(ShiftedAngleText, MovesAFixToWgs84) {
  EXPECT_EQ(ShiftedAngleText("56:00.000", datum::kWgs84LatShiftMinutes), "55:59.964");
  EXPECT_EQ(ShiftedAngleText("12:00.000", datum::kWgs84LonShiftMinutes), "11:59.924");
  EXPECT_EQ(ShiftedAngleText("56:00.036", datum::kWgs84LatShiftMinutes), "56:00.000");
}

// The degrees come from numbers, but must be what the texts between give.
TEST(ShiftedDecimalDegrees, GivesWhatTheShiftedTextsGive) {
  EXPECT_EQ(ShiftedDecimalDegrees(3360.0, datum::kWgs84LatShiftMinutes), "55.999400");
  EXPECT_EQ(ShiftedDecimalDegrees(720.0, datum::kWgs84LonShiftMinutes), "11.998733");
  EXPECT_EQ(ShiftedDecimalDegrees(0.036, datum::kWgs84LatShiftMinutes), "0.000000");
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
       {datum::kWgs84LatShiftMinutes, datum::kWgs84LonShiftMinutes, 0.0, -0.5, 1.25, 0.0365, 1e-7})
    for (const double m : minutes)
      ASSERT_EQ(ShiftedDecimalDegrees(m, shift), throughTexts(m, shift)) << m << " " << shift;
}

}  // namespace
}  // namespace skerrit

namespace skerrit {
namespace {

// The five fields are tested in tab order and the first refused one stops
// the test: the dialog's Calculate and the converter both name that field,
// and fields after it keep what was typed.
TEST(TestFields, StopsAtTheFirstRefusedFieldInTabOrder) {
  struct Case {
    FieldTexts typed;
    bool withPosition;
    std::optional<Field> refused;
    FieldTexts after;
  };
  const std::vector<Case> cases = {
      {{"55 40", "10.5", "1d3.934", "1b45.081", ""},
       true,
       std::nullopt,
       {"55:40.000", "10:05.000", "1D 3.934", "1B 45.081", ""}},
      {{"80", "95", "x", "1b45.081", ""},
       true,
       Field::Latitude,
       {"80:00.000", "95", "x", "1b45.081", ""}},
      {{"55:40", "95", "x", "", ""},
       true,
       Field::Longitude,
       {"55:40.000", "95:00.000", "x", "", ""}},
      {{"80", "95", "1d3.934", "1b 60", "x"},
       false,
       Field::Green,
       {"80", "95", "1D 3.934", "1B 60", "x"}},
  };
  for (const Case& c : cases) {
    FieldTexts texts = c.typed;
    const TestedFields tested = TestFields(texts, c.withPosition);
    EXPECT_EQ(tested.refused, c.refused) << c.typed[0] << " " << c.typed[2];
    for (const Field field : kFieldsInTabOrder)
      EXPECT_EQ(TextOf(texts, field), c.after[static_cast<std::size_t>(field)])
          << c.typed[0] << " field " << static_cast<int>(field);
  }
}

TEST(TestFields, GivesTheMinutesOfTheAcceptedPosition) {
  FieldTexts texts = {"55 40.5", "10:50", "", "", ""};
  const TestedFields tested = TestFields(texts, true);
  EXPECT_FALSE(tested.refused);
  EXPECT_DOUBLE_EQ(tested.position.latMinutes, 55 * 60 + 40.5);
  EXPECT_DOUBLE_EQ(tested.position.lonMinutes, 10 * 60 + 50.0);
  EXPECT_EQ(FieldWarning(Field::Latitude), kLatitudeWarning);
  EXPECT_EQ(FieldWarning(Field::Purple), kPurpleWarning);
}

// The readings' lane counts are read from the standard texts, not from what
// was typed: "d 3,9344" counts the 3.934 it shows.
TEST(TestFields, GivesTheLaneCountsOfTheReadingsAsShown) {
  FieldTexts texts = {"", "", "d 3,9344", "", "a 51,685"};
  const TestedFields tested = TestFields(texts, false);
  EXPECT_FALSE(tested.refused);
  EXPECT_EQ(TextOf(texts, Field::Red), "1D 3.934");
  ASSERT_TRUE(tested.readings.red && tested.readings.purple);
  EXPECT_EQ(*tested.readings.red, LaneCountOfReading("1D 3.934", Pattern::Red));
  EXPECT_FALSE(tested.readings.green);
  EXPECT_EQ(*tested.readings.purple, LaneCountOfReading("1A 51.685", Pattern::Purple));
}

}  // namespace
}  // namespace skerrit
