// The locale-free numbers read and write exactly what the C library does in
// the "C" locale: strtod for a text of the grammar, to_chars for a fixed text.
// Both are the references here, compared to the last bit and character.
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace skerrit {
namespace {

std::uint64_t Bits(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

// Texts of the grammar that the reading must take in full or in part, with
// how many characters strtod takes of them.
TEST(Decimal, ReadsWhatStrtodReads) {
  const struct {
    const char* text;
    std::size_t taken;
  } cases[] = {
      {"16.521", 6},
      {"+1.5", 4},  // a plus sign, which from_chars does not take
      {"-0", 2},
      {"-0.0e5", 6},
      {".5", 2},
      {"5.", 2},
      {"3.e2", 4},
      {" \t7.25x", 6},
      {"1e", 1},  // an exponent without digits is not taken
      {"1e+", 1},
      {"2E-3,", 4},
      {"999999999999999", 15},   // the most digits read by one division
      {"0.00000000000001", 16},  // 15 digits, 14 of them decimals
      {"-0.0", 4},
      {"9007199254740993", 16},  // 2^53 + 1: a tie, to the even neighbour
      {"0.1000000000000000055511151231257827021181583404541015625", 57},
      {"2.2250738585072011e-308", 23},  // below the least normal double
      {"4.9e-324", 8},                  // the least subnormal
      {"2e-324", 6},                    // below it: zero
      {"1e-400", 6},
      {"1e400", 5},  // out of range: an infinity
      {"-1e400", 6},
      {"+1e400", 6},
      {"1797693134862315807937289714053034150799341327100378269361737789804449682927647509466490179"
       "7758720709633028641669288791094655554785194040263065748867150582068190890200070838367627385"
       "4845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342"
       "711559699508093042880177904174497791.9",
       311},  // just above the largest double: an infinity
  };
  for (const auto& c : cases) {
    char* strtod_end = nullptr;
    const double expected = std::strtod(c.text, &strtod_end);
    ASSERT_EQ(static_cast<std::size_t>(strtod_end - c.text), c.taken) << c.text;
    std::size_t taken = 0;
    EXPECT_EQ(Bits(ReadLeadingDecimal(c.text, &taken)), Bits(expected)) << c.text;
    EXPECT_EQ(taken, c.taken) << c.text;
  }
}

// Texts of one to eighteen digits with the point anywhere and either sign,
// from a fixed sequence: both sides of the 15 digits read by one division.
TEST(Decimal, ReadsShortDecimalsAsStrtod) {
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int n = 0; n < 200000; ++n) {
    const int digits = 1 + static_cast<int>(next() % 18);
    const int point = static_cast<int>(next() % static_cast<std::uint64_t>(digits + 2)) - 1;
    std::string text = next() % 3 == 0 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point)
        text += '.';
      text += static_cast<char>('0' + next() % 10);
    }
    if (point == digits)
      text += '.';
    const double expected = std::strtod(text.c_str(), nullptr);
    std::size_t taken = 0;
    ASSERT_EQ(Bits(ReadLeadingDecimal(text, &taken)), Bits(expected)) << text;
    ASSERT_EQ(taken, text.size()) << text;
  }
}

std::string ToCharsFixed(double value, int decimals) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

// One to three decimals (the lanes of every reading text, the converter's
// residuals and distances) are written without to_chars: ties, signs, zeros,
// subnormals and the edges of the integer path.
TEST(Decimal, FewDecimalsAreWhatToCharsWrites) {
  const double values[] = {0.0,     -0.0,    0.0625,  0.1875,       -0.0625,
                           -0.0001, 0.0005,  0.00049, 23.9995,      59.99950000000001,
                           0.05,    0.25,    -0.125,  2.675,        0.045,
                           1e-310,  -1e-310, 2.5e-4,  1234567.8905, 0x1p50 - 0.125,
                           0x1p50,  -0x1p50, 1e300,   0x1p-1074,    9007199254740993.0};
  for (const int decimals : {1, 2, 3}) {
    for (const double value : values) {
      EXPECT_EQ(FormatFixed(value, decimals), ToCharsFixed(value, decimals))
          << value << " to " << decimals;
    }
    // And a sweep of values of every magnitude a lane, a distance or an angle
    // has, from a fixed sequence.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int n = 0; n < 200000; ++n) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      const double unit = static_cast<double>(state >> 11) * 0x1.0p-53;  // [0, 1)
      const double value = (n % 2 == 0 ? unit : -unit) * static_cast<double>(1ull << (n % 40));
      ASSERT_EQ(FormatFixed(value, decimals), ToCharsFixed(value, decimals))
          << value << " to " << decimals;
    }
  }
}

}  // namespace
}  // namespace skerrit
