#include "csv/input_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skerrit::csv {
namespace {

struct Utf8Case {
  std::string bytes;
  bool valid;
};

TEST(Utf8Validator, AcceptsUtf8AndRefusesEverythingElse) {
  const std::vector<Utf8Case> cases = {
      {"", true},
      {"navn;kæde;rød", true},
      {"\xE2\x82\xAC", true},      // €
      {"\xF0\x9F\x9A\xA2", true},  // a four-byte ship
      {"\xED\x9F\xBF", true},      // U+D7FF, just below the surrogates
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF, the last code point
      {"k\xE6"
       "de",
       false},          // Windows-1252 æ
      {"\xC3", false},  // a sequence cut off at the end
      {"\xE2\x82", false},
      {"\xC0\x80", false},  // overlong NUL
      {"\xC1\xBF", false},
      {"\xE0\x80\x80", false},      // overlong three-byte form
      {"\xF0\x80\x80\x80", false},  // overlong four-byte form
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\x80", false},  // a stray continuation byte
      {"\xC3\xA6\xA6", false},
      {"\xFF", false},
  };
  for (const Utf8Case& c : cases) {
    Utf8Validator whole;
    whole.Feed(c.bytes);
    EXPECT_EQ(whole.Complete(), c.valid) << c.bytes;
    // The same verdict when every byte arrives in a piece of its own.
    Utf8Validator pieces;
    for (const char byte : c.bytes)
      pieces.Feed(std::string(1, byte));
    EXPECT_EQ(pieces.Complete(), c.valid) << c.bytes;
  }
}

TEST(Utf8Validator, StaysInvalidAfterAnInvalidByte) {
  Utf8Validator validator;
  EXPECT_TRUE(validator.Feed("\xE6"));  // could still begin a sequence
  EXPECT_FALSE(validator.Feed("plain text"));
  EXPECT_FALSE(validator.Feed("more"));
  EXPECT_FALSE(validator.Complete());
}

struct ScanCase {
  std::string bytes;
  bool byteOrderMark;
  long firstInvalidLine;
};

TEST(LineEncodingScan, FindsTheFirstLineThatIsNotUtf8) {
  const std::vector<ScanCase> cases = {
      {"", false, 0},
      {"navn;kæde\nøst", false, 0},
      {"navn;kæde\nSk\xF8r\nøst\n", false, 2},
      {"a\r\n\xF8", false, 2},  // CRLF ends one line
      {"a\r\r\xF8", false, 3},  // and CR alone one each
      {"a\n\n\n\xF8\n", false, 4},
      {"a\n\xC3\n\xA6", false, 2},  // a sequence cut by the line break
      {"a\n\xE2\x82", false, 2},    // or by the end
      {"\xEF\xBB\xBFname\nSk\xF8r", true, 2},
      {"\xEF\xBB\xBF", true, 0},
      {"\xEF\xBB", false, 1},
  };
  for (const ScanCase& c : cases) {
    LineEncodingScan whole;
    whole.Feed(c.bytes);
    whole.Finish();
    EXPECT_EQ(whole.FirstInvalidLine(), c.firstInvalidLine) << c.bytes;
    EXPECT_EQ(whole.ByteOrderMark(), c.byteOrderMark) << c.bytes;
    LineEncodingScan pieces;
    for (const char byte : c.bytes)
      pieces.Feed(std::string(1, byte));
    pieces.Finish();
    EXPECT_EQ(pieces.FirstInvalidLine(), c.firstInvalidLine) << c.bytes;
    EXPECT_EQ(pieces.ByteOrderMark(), c.byteOrderMark) << c.bytes;
  }
}

// Long runs of ASCII with every kind of line end, the invalid byte on a line
// far behind them, fed whole and in pieces of every length up to 40 bytes:
// the line named is the one counted here a byte at a time.
TEST(LineEncodingScan, CountsLinesOfLongAsciiRuns) {
  std::string ascii;
  for (int i = 0; i < 60; ++i) {
    ascii += std::string(static_cast<std::size_t>(i % 11), 'x');
    ascii += i % 4 == 0 ? "\r\n" : i % 4 == 1 ? "\r" : i % 4 == 2 ? "\n" : "\n\n\r\r\n";
  }
  for (const std::string& tail : {std::string("\xF8"), std::string("\n\xF8"), std::string("\r\xF8"),
                                  std::string("ab\n\xC3\xA6\n\xF8")}) {
    const std::string bytes = ascii + tail;
    long expected = 1;
    for (std::size_t i = 0; i < bytes.find('\xF8'); ++i) {
      if (bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')))
        ++expected;
    }
    for (std::size_t piece = 1; piece <= 40; ++piece) {
      LineEncodingScan scan;
      for (std::size_t at = 0; at < bytes.size(); at += piece)
        scan.Feed(std::string_view(bytes).substr(at, piece));
      scan.Finish();
      ASSERT_EQ(scan.FirstInvalidLine(), expected) << "pieces of " << piece;
    }
  }
}

TEST(AsciiPrefix, EndsAtTheFirstByteBeyondAscii) {
  const std::string text = "0123456789abcdefghij";
  for (std::size_t at = 0; at <= text.size(); ++at) {
    std::string bytes = text;
    if (at < bytes.size())
      bytes[at] = '\x80';
    EXPECT_EQ(AsciiPrefix(bytes), at) << at;
  }
}

TEST(Windows1252, BecomesUtf8) {
  std::string out;
  AppendWindows1252AsUtf8(
      "k\xE6"
      "de \xF8\xE5\xC6\xD8\xC5 \x80\x96\x9F",
      out);
  EXPECT_EQ(out, "kæde øåÆØÅ €–Ÿ");
  // The undefined bytes keep their values as C1 controls.
  out.clear();
  AppendWindows1252AsUtf8("\x81\x8D\x8F\x90\x9D", out);
  EXPECT_EQ(out, "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
  Utf8Validator validator;
  validator.Feed(out);
  EXPECT_TRUE(validator.Complete());
}

}  // namespace
}  // namespace skerrit::csv
