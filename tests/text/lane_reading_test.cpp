#include "text/lane_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skerrit {
namespace {

constexpr Pattern kRed = Pattern::Red;
constexpr Pattern kGreen = Pattern::Green;
constexpr Pattern kPurple = Pattern::Purple;

constexpr Pattern NoPattern(int number) {
  return static_cast<Pattern>(number);
}

struct ReadingCase {
  std::string typed;
  Pattern pattern;
  std::string result;
  int valid;
};

void ExpectReadings(const std::vector<ReadingCase>& cases) {
  for (const ReadingCase& c : cases) {
    const int pattern = static_cast<int>(c.pattern);
    int valid = -1;
    EXPECT_EQ(NormalizeReading(c.typed, c.pattern, valid), c.result)
        << '"' << c.typed << "\" pattern " << pattern;
    EXPECT_EQ(valid, c.valid) << '"' << c.typed << "\" pattern " << pattern;
    const CheckedText checked = NormalizedReading(c.typed, c.pattern);
    EXPECT_EQ(checked.text, c.result) << '"' << c.typed << "\" pattern " << pattern;
    EXPECT_EQ(checked.accepted, c.valid == 1) << '"' << c.typed << "\" pattern " << pattern;
  }
}

TEST(NormalizeReading, TypedFormsBecomeCanonical) {
  ExpectReadings({
      {"c 5,5", kRed, "1C 5.500", 1},
      {"C 5", kRed, "1C 5.000", 1},
      {"0C 5", kRed, "1C 5.000", 1},
      {"-5C 5", kRed, "1C 5.000", 1},
      {"12C 5", kRed, "2C 5.000", 1},
      {"123456C5", kRed, "2C 5.000", 1},
      {"1c", kRed, "1C 0.000", 1},
      {"2b 40,5", kGreen, "2B 40.500", 1},
      {"1C 23,999", kRed, "1C 23.999", 1},
      {"1C 0", kRed, "1C 0.000", 1},
      {"1A -0", kRed, "1A -0.000", 1},
      // A later letter ends the lane number.
      {"1C 5B", kRed, "1C 5.000", 1},
      {"2J 79,999", kPurple, "2J 79.999", 1},
      // Rounded to the nearest thousandth, not truncated.
      {"1C 5.4566", kRed, "1C 5.457", 1},
      {"1c 1e1", kRed, "1C 10.000", 1},
  });
}

TEST(NormalizeReading, KeepsDecadeDigitThree) {
  ExpectReadings({
      {"2C 5", kRed, "2C 5.000", 1},
      {"3C 5", kRed, "3C 5.000", 1},
      {"3B 16.521", kRed, "3B 16.521", 1},
      {"3A 0.583", kRed, "3A 0.583", 1},
      {"4C 5", kRed, "2C 5.000", 1},
  });
}

TEST(NormalizeReading, RefusedTextsComeBackUpperCased) {
  ExpectReadings({
      {"1c", kGreen, "1C", 0},
      {"2b 40,5", kRed, "2B 40.5", 0},
      {"1C 24", kRed, "1C 24", 0},
      // K to Z are passed over: no zone letter.
      {"k 5", kRed, "K 5", 0},
      // The first zone letter stands at position 7.
      {"1234567C5", kRed, "1234567C5", 0},
      {"   ", kRed, "   ", 0},
  });
}

TEST(NormalizeReading, AcceptsEachPatternsBoundsOnly) {
  ExpectReadings({
      {"1A 0", kRed, "1A 0.000", 1},
      {"1A -0.001", kRed, "1A -0.001", 0},
      {"1A 23.999", kRed, "1A 23.999", 1},
      {"1A 23.9991", kRed, "1A 23.9991", 0},
      {"1A 29.999", kGreen, "1A 29.999", 0},
      {"1A 30", kGreen, "1A 30.000", 1},
      {"1A 47.999", kGreen, "1A 47.999", 1},
      {"1A 48", kGreen, "1A 48", 0},
      {"1A 49.999", kPurple, "1A 49.999", 0},
      {"1A 50", kPurple, "1A 50.000", 1},
      {"1A 79.999", kPurple, "1A 79.999", 1},
      {"1A 80", kPurple, "1A 80", 0},
  });
}

TEST(NormalizeReading, ReadsOnlyPlainDecimalNumbers) {
  ExpectReadings({
      // Neither "nan", "inf" nor hexadecimal is a number here.
      {"1C nan", kRed, "1C 0.000", 1},
      {"1C inf", kGreen, "1C INF", 0},
      {"1C 0x10", kRed, "1C 0.000", 1},
      {"1C 0x10", kGreen, "1C 0X10", 0},
      {"1C 5e400", kRed, "1C 5E400", 0},
  });
}

TEST(NormalizeReading, EveryFormOfANumberReadsAsTheDecimalReaderReadsIt) {
  ExpectReadings({
      // Figures with up to three decimals and up to six before the point...
      {"1C .25", kRed, "1C 0.250", 1},
      {"1C 12.", kRed, "1C 12.000", 1},
      {"1C \t000012.5", kRed, "1C 12.500", 1},
      {"1C 0", kRed, "1C 0.000", 1},
      {"1C 5..5", kRed, "1C 5.000", 1},
      // ...and the forms beyond them: more figures, an exponent, a sign.
      {"1C 0000012.5", kRed, "1C 12.500", 1},
      {"1C 12.0004", kRed, "1C 12.000", 1},
      {"1C 12.9995", kRed, "1C 12.999", 1},  // the double of 12.9995 lies below it
      {"1A 5.5e1", kPurple, "1A 55.000", 1},
      {"1A 5.5E", kPurple, "1A 5.5E", 0},
      {"1C +5", kRed, "1C 5.000", 1},
      {"1C -0", kRed, "1C -0.000", 1},
  });
}

TEST(NormalizeReading, LongTextsTakeTheSameSteps) {
  ExpectReadings({
      // A comma at position 8 or later stays a comma and ends the number; one
      // at position 7 becomes a point.
      {"1C     5,5", kRed, "1C 5.000", 1},
      {"1C    5,5", kRed, "1C 5.500", 1},
      {"1C 23,9990", kRed, "1C 23.999", 1},
      {"1C 5" + std::string(1000, ' '), kRed, "1C 5.000", 1},
      {std::string(400, '9') + "C 5", kRed, std::string(400, '9') + "C 5", 0},
      {"1C " + std::string(400, '1'), kRed, "1C " + std::string(400, '1'), 0},
  });
}

// Texts in the standard form come back as they are; those a character away
// from it take the full reading.
TEST(NormalizeReading, StandardTextsAndTheirNeighbours) {
  ExpectReadings({
      {"1A 1.476", kRed, "1A 1.476", 1},
      {"2J 79.999", kPurple, "2J 79.999", 1},
      {"3B 0.000", kRed, "3B 0.000", 1},
      {"1A 123456.000", kRed, "1A 123456.000", 0},
      {"1A 1234567.000", kRed, "1A 1234567.000", 0},
      {"1A 24.000", kRed, "1A 24.000", 0},
      {"1A 01.500", kRed, "1A 1.500", 1},
      {"1A 00.500", kRed, "1A 0.500", 1},
      {"0A 1.500", kRed, "1A 1.500", 1},
      {"4A 1.500", kRed, "2A 1.500", 1},
      {"1a 1.500", kRed, "1A 1.500", 1},
      {"1A 1.5000", kRed, "1A 1.500", 1},
      {"1A 1.50", kRed, "1A 1.500", 1},
      {"1A 1,500", kRed, "1A 1.500", 1},
      {"1A 1.500 ", kRed, "1A 1.500", 1},
      {"1A  1.500", kRed, "1A 1.500", 1},
      {"1K 1.500", kRed, "1K 1.500", 0},
      {"1A 1.5e0", kRed, "1A 1.500", 1},
  });
}

TEST(NormalizeReading, EmptyTextStaysEmptyAndValid) {
  ExpectReadings({{"", kRed, "", 1}, {"", kPurple, "", 1}, {"", NoPattern(0), "", 1}});
}

TEST(NormalizeReading, PatternWithoutLaneRangeRefusesEveryReading) {
  ExpectReadings({{"1c 5", NoPattern(0), "1C 5", 0},
                  {"1C 55", NoPattern(4), "1C 55", 0},
                  {"1C 5", NoPattern(-1), "1C 5", 0}});
}

}  // namespace
}  // namespace skerrit
