#include "text/angle_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/decimal.h"

namespace skerrit {
namespace {

struct ParseCase {
  std::string text;
  double minutes;
};

TEST(ParseAngleText, ReadsTypedTexts) {
  const std::vector<ParseCase> cases = {
      {"56:00.000", 3360.0},
      {"12:00.000", 720.0},
      // The second separator becomes a point before the fraction is read.
      {"56:00,500", 3360.5},
      {"56:00:500", 3360.5},
      {"56:00.5", 3360.5},
      {"56:00.", 3360.0},
      {"56:75.000", 3435.0},
      {"56:5:25", 3365.25},
      // Fewer than two separators: degrees, then minutes, missing pieces zero.
      {"56", 3360.0},
      {"56:00", 3360.0},
      {"56:5", 3365.0},
      {"5600", 336000.0},
      {"56:", 3360.0},
      // The character right behind the first separator is skipped, so the
      // "." at position 3 is not the second separator: the minutes read as 0.
      {"56:.5.000", 3360.0},
      // A separator typed as one character of several UTF-8 bytes (the
      // degree sign) is one separator, as it was when typed in one byte.
      {"56\u00B005,5'", 3365.5},
      {"10\u00B013.000", 613.0},
      {"56\u00B0\u00B05.5", 3360.5},
      // The minutes are read like an integer: a sign is allowed.
      {"56:-5.500", 3355.5},
      // They end at the second separator, whatever stands behind the first:
      // a blank or a sign there is skipped, and the separator that follows
      // it leaves no digit of the fraction to be read as minutes too.
      {"56:  5", 3360.5},
      {"56: -5", 3360.5},
      {"56: +5.5", 3360.5},
      {"92:  66;", 0.66 + 5520.0},
      {"56:\t\t30", 3360.3},
      // With no second separator the blank only leads the minutes.
      {"56: 5", 3365.0},
      {"56:\t30", 3390.0},
      // Not starting with a digit.
      {"", 0.0},
      {" 56:00.000", 0.0},
      {"+56:00.000", 0.0},
      {"-56:00.000", 0.0},
      {"N56:00.000", 0.0},
      // Beyond 32 bits the value stays huge instead of wrapping.
      {"999999999", 59999999940.0},
      {"2147483647:00.000", 128849018820.0},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(ParseAngleText(c.text), c.minutes) << '"' << c.text << '"';
  }
}

TEST(ParseAngleText, CarriesOverlongNumbersAsInfinities) {
  const std::string nines(400, '9');
  EXPECT_EQ(ParseAngleText(nines), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ParseAngleText("56:00.5e999"), std::numeric_limits<double>::infinity());
  // Minus infinite minutes and an infinite fraction: not a number.
  EXPECT_TRUE(std::isnan(ParseAngleText("5:-" + nines + ".5e999")));
}

struct LetterCase {
  std::string text;
  bool stray;
};

// Only a letter that closes the text, after the number, leaves the number as
// it was meant; any other would be taken for a separator.
TEST(HasStrayLetter, AllowsOnlyAnEndLetterBehindTheNumber) {
  constexpr std::string_view kEndLetters[] = {"N", "\u00D8"};
  const std::vector<LetterCase> cases = {
      {"56:30.500", false},
      {"", false},
      {"56 30,5", false},
      {"56\u00B030,5'", false},
      // The ordinal sign is typed for a degree sign; × is no letter.
      {"56\u00BA30,5", false},
      {"56:30\u00D75", false},
      {"56:30N", false},
      {"56:30.5 N \t", false},
      {"56\u00B030'\u00D8", false},
      {"56:30 \u00D8", false},
      // A letter where a digit or a separator stands.
      {"56:3o", true},
      {"56:xx", true},
      {"56N30", true},
      {"56:00.5e1", true},
      {"56:3\u00F8", true},
      {"56:30\u00C6", true},
      // An end letter must close the text, and only one may stand.
      {"56:30N.", true},
      {"56:30N5", true},
      {"56:30NN", true},
      {"56:30 N B", true},
      // Letters other than the end letters, also in the other case.
      {"56:30n", true},
      {"56:30S", true},
      {"56:30\u00F8", true},
      // An end letter that looks like a zero, right behind a digit.
      {"56:3\u00D8", true},
      {"56:30\u00D8", true},
      // A byte that is no UTF-8 character is no letter, whatever it is in a
      // one-byte code page.
      {"56:30\xD8", false},
  };
  for (const LetterCase& c : cases)
    EXPECT_EQ(HasStrayLetter(c.text, kEndLetters), c.stray) << '"' << c.text << '"';
}

struct FormatCase {
  double minutes;
  std::string text;
};

TEST(FormatAngleText, WritesTruncatedThousandths) {
  const std::vector<FormatCase> cases = {
      {3360.0, "56:00.000"},
      {720.0, "12:00.000"},
      {3360.5, "56:00.500"},
      {3435.0, "57:15.000"},
      {60.0, "1:00.000"},
      {0.0, "0:00.000"},
      {-0.0, "0:00.000"},
      {6000.0, "100:00.000"},
      // Truncated after adding 0.0001 minute, never rounded.
      {3361.2345, "56:01.234"},
      {3359.99995, "56:00.000"},
      {3359.9998, "55:59.999"},
      // The largest whole minute that a 32-bit int holds: 15 characters.
      {2147483647.0, "35791394:07.000"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatAngleText(c.minutes), c.text) << c.minutes;
  }
}

TEST(FormatAngleText, WritesMinusBeforeMagnitude) {
  EXPECT_EQ(FormatAngleText(-30.5), "-0:30.500");
  EXPECT_EQ(FormatAngleText(-3361.2345), "-56:01.234");
  EXPECT_EQ(FormatAngleText(-0.036), "-0:00.036");
}

TEST(FormatAngleText, WritesMinutesWhereIntRangeEnds) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<FormatCase> cases = {
      // Plus 0.0001 this reaches 2^31 minutes.
      {2147483647.9999, "2147483648.000"},
      {2147483648.0, "2147483648.000"},
      {59999999940.0, "59999999940.000"},
      {-59999999940.0, "-59999999940.000"},
      {inf, "inf"},
      {-inf, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatAngleText(c.minutes), c.text) << c.minutes;
  }
  EXPECT_EQ(FormatAngleText(1e300), FormatFixed(1e300, 3));
}

// Fractions read as the integer of their digits over a power of ten up to 15
// digits; past that, or with an exponent, by the decimal reader.
TEST(ParseAngleText, ReadsFractionsAsTheDecimalReaderDoes) {
  for (const std::string fraction :
       {"0", "5", "964", "999", "0001", "123456789012345", "1234567890123456", "99999999999999999",
        "5e2", "5E-1", "5e", "", "x", "25 ", "1.5"}) {
    const std::string text = "56:05." + fraction;
    EXPECT_EQ(ParseAngleText(text), 3365.0 + ReadLeadingDecimal("." + fraction)) << text;
  }
}

// The thousandths are those of the text, and give it back.
TEST(AngleThousandths, AreTheThousandthsOfTheText) {
  EXPECT_EQ(AngleThousandths(3365.5), 3365500);
  EXPECT_EQ(AngleThousandths(3359.99995), 3360000);
  EXPECT_EQ(AngleThousandths(-0.5), std::nullopt);
  EXPECT_EQ(AngleThousandths(2147483648.0), std::nullopt);
  EXPECT_EQ(AngleThousandths(std::nan("")), std::nullopt);
  for (int i = 0; i < 20000; ++i) {
    const double minutes = i * 0.3100007 + (i % 5) * 1e-4;
    const std::optional<std::int64_t> thousandths = AngleThousandths(minutes);
    ASSERT_TRUE(thousandths);
    ASSERT_EQ(FormatAngleThousandths(*thousandths), FormatAngleText(minutes)) << minutes;
  }
}

// The minutes given with the text are what the text reads back as, to the
// last bit, also where the text is not "D:MM.mmm".
TEST(FormattedAngleText, ReadsAsItsTextReadsBack) {
  std::vector<double> values = {
      0.0,           0.0005, 3359.99995,   3365.5,
      -0.5,          -30.5,  2147483647.9, 2147483648.0,
      59999999940.0, 1e300,  -1e300,       std::numeric_limits<double>::infinity()};
  for (int i = 0; i < 20000; ++i)
    values.push_back(i * 0.3100007 + (i % 7) * 1e-4);
  for (const double minutes : values) {
    const AngleTextValue formatted = FormattedAngleText(minutes);
    ASSERT_EQ(formatted.text, FormatAngleText(minutes)) << minutes;
    ASSERT_EQ(formatted.minutes, ParseAngleText(formatted.text)) << formatted.text;
  }
}

TEST(AngleText, StandardFormTextsRoundTrip) {
  for (int degrees : {0, 1, 9, 10, 40, 56, 70, 99, 100, 359, 999}) {
    for (int minute = 0; minute < 60; ++minute) {
      for (int thousandths : {0, 1, 9, 10, 99, 100, 500, 998, 999}) {
        std::string text = std::to_string(degrees) + ":";
        text += minute < 10 ? "0" : "";
        text += std::to_string(minute) + ".";
        text += thousandths < 100 ? "0" : "";
        text += thousandths < 10 ? "0" : "";
        text += std::to_string(thousandths);
        EXPECT_EQ(FormatAngleText(ParseAngleText(text)), text);
        // Read without a second text, to the same bits.
        const std::optional<double> read = MinutesOfStandardAngleText(text);
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(*read, ParseAngleText(text)) << text;
      }
    }
  }
}

// Texts a character away from the standard form are left to ParseAngleText.
TEST(AngleText, OnlyStandardFormTextsAreReadWithoutASecondText) {
  for (const char* text : {"056:00.000", "00:30.000", "56:60.000", "56:0.000", "56:000.000",
                           "56:00.00", "56:00.0000", "56-00.000", "56:00,000", "5600.000",
                           ":00.000", "1000:00.000", "56:00.00a", "+6:00.000", " 56:00.00", ""}) {
    EXPECT_EQ(MinutesOfStandardAngleText(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace skerrit
