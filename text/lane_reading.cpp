#include "text/lane_reading.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/decimal.h"

namespace skerrit {
namespace {

// Only a to z: the process locale must not change what a reading means.
void UpperCaseAscii(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
}

// Decade digit 3 is kept: the red zones 20 and 21 of chain "9B" have it.
int DecadeDigit(double leading_integer) {
  if (leading_integer < 2.0)
    return 1;
  if (leading_integer == 3.0)
    return 3;
  return 2;
}

// The zone letter is the first of A to J among positions 0 to 6; one found
// first at position 7 does not count.
constexpr std::size_t kLetterScanEnd = 8;
constexpr std::size_t kLastLetterPosition = 6;

std::optional<std::size_t> FindZoneLetter(const std::string& text) {
  for (std::size_t i = 0; i < text.size() && i < kLetterScanEnd; ++i) {
    if (text[i] >= 'A' && text[i] <= 'J') {
      if (i > kLastLetterPosition)
        return std::nullopt;
      return i;
    }
  }
  return std::nullopt;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A lane number written plainly, as readings are typed: blanks, then figures
// with at most three decimals ("5", "5.5", ".25", "12."), and nothing after
// them that ReadLeadingDecimal would read on into (an exponent).
struct PlainLane {
  double lanes;  // as ReadLeadingDecimal reads the text
  // As FormatFixed(lanes, 3) writes it: at most kMostWholeFigures figures, a
  // point and three decimals.
  char text[16];
  std::size_t size;
};

constexpr std::size_t kMostWholeFigures = 6;
constexpr std::size_t kLaneDecimals = 3;

// The integer of the figures over a power of ten, both exact doubles: the
// quotient is the correctly rounded value of the text, as ReadLeadingDecimal
// gives it. Below a million lanes a double holds three decimals to well
// within half a thousandth, so FormatFixed writes the text's own figures.
std::optional<PlainLane> PlainLaneOf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  const std::size_t wholeBegin = i;
  while (i < text.size() && IsDigit(text[i]))
    ++i;
  const std::string_view whole = text.substr(wholeBegin, i - wholeBegin);
  std::string_view decimals;
  if (i < text.size() && text[i] == '.') {
    const std::size_t decimalsBegin = ++i;
    while (i < text.size() && IsDigit(text[i]))
      ++i;
    decimals = text.substr(decimalsBegin, i - decimalsBegin);
  }
  if (whole.size() > kMostWholeFigures || decimals.size() > kLaneDecimals ||
      whole.size() + decimals.size() == 0 ||
      (i < text.size() && (text[i] == 'e' || text[i] == 'E')))
    return std::nullopt;
  long figures = 0;
  for (const char c : whole)
    figures = figures * 10 + (c - '0');
  const long wholeValue = figures;
  for (const char c : decimals)
    figures = figures * 10 + (c - '0');
  constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1000.0};
  PlainLane lane{static_cast<double>(figures) / kPowersOfTen[decimals.size()], {}, 0};
  char* at = std::to_chars(lane.text, lane.text + kMostWholeFigures, wholeValue).ptr;
  *at++ = '.';
  at = std::copy(decimals.begin(), decimals.end(), at);
  at = std::fill_n(at, kLaneDecimals - decimals.size(), '0');
  lane.size = static_cast<std::size_t>(at - lane.text);
  return lane;
}

// The lanes of a text already in the standard form, as this program writes
// it and as the converter reads it back ("1A 1.476"): the decade digit 1, 2
// or 3, the zone letter, a blank, the lane's figures without a leading zero,
// a point and three decimals, nothing more. The full reading below gives such
// a text back as it is, with the same lanes; none for any other text.
std::optional<double> LanesOfStandardText(std::string_view text) {
  constexpr std::size_t kShortest = 3 + 1 + 1 + kLaneDecimals;  // "1A 1.476"
  if (text.size() < kShortest || text.size() > kShortest + kMostWholeFigures - 1)
    return std::nullopt;
  if (text[0] < '1' || text[0] > '3' || text[1] < 'A' || text[1] > 'J' || text[2] != ' ')
    return std::nullopt;
  const std::size_t point = text.size() - 1 - kLaneDecimals;
  if (text[point] != '.' || (text[3] == '0' && point != 4))
    return std::nullopt;
  long figures = 0;
  for (std::size_t i = 3; i < text.size(); ++i) {
    if (i == point)
      continue;
    if (!IsDigit(text[i]))
      return std::nullopt;
    figures = figures * 10 + (text[i] - '0');
  }
  return static_cast<double>(figures) / 1000.0;
}

}  // namespace

CheckedText NormalizedReading(std::string text, Pattern pattern) {
  if (text.empty())
    return {std::move(text), true};
  if (const std::optional<double> lanes = LanesOfStandardText(text)) {
    const std::optional<LaneRange> range = AcceptedLanes(pattern);
    const bool accepted = range && *lanes >= range->lowest && *lanes <= range->highest;
    return {std::move(text), accepted};
  }
  UpperCaseAscii(text);
  const int decade = DecadeDigit(ReadLeadingInteger(text));
  const std::optional<std::size_t> letter = FindZoneLetter(text);
  if (!letter)
    return {std::move(text), false};
  // A comma at position 8 or later stays a comma and so ends the number.
  for (std::size_t i = *letter + 1; i < text.size() && i < kLetterScanEnd; ++i) {
    if (text[i] == ',')
      text[i] = '.';
  }
  const std::string_view number = std::string_view(text).substr(*letter + 1);
  std::optional<PlainLane> plain = PlainLaneOf(number);
  const double lane = plain ? plain->lanes : ReadLeadingDecimal(number);
  const std::optional<LaneRange> range = AcceptedLanes(pattern);
  if (!range || !(lane >= range->lowest && lane <= range->highest))
    return {std::move(text), false};
  // Digit, letter, blank, lane with three decimals; the lane text always has
  // at least five characters, so a field width of 2 pads nothing.
  // Built in one piece, the text made once.
  char normal[3 + kLongestFixed];
  normal[0] = static_cast<char>('0' + decade);
  normal[1] = text[*letter];
  normal[2] = ' ';
  const char* const end =
      plain ? std::copy_n(plain->text, plain->size, normal + 3) : WriteFixed(lane, 3, normal + 3);
  return {std::string(normal, static_cast<std::size_t>(end - normal)), true};
}

std::string NormalizeReading(std::string text, Pattern pattern, int& valid) {
  return TextWithFlag(NormalizedReading(std::move(text), pattern), valid);
}

}  // namespace skerrit
