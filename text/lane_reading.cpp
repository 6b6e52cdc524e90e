#include "text/lane_reading.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/decimal.h"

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

}  // namespace

CheckedText NormalizedReading(std::string text, Pattern pattern) {
  if (text.empty())
    return {std::move(text), true};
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
  const double lane = ReadLeadingDecimal(std::string_view(text).substr(*letter + 1));
  const std::optional<LaneRange> range = AcceptedLanes(pattern);
  if (!range || !(lane >= range->lowest && lane <= range->highest))
    return {std::move(text), false};
  // Digit, letter, blank, lane with three decimals; the lane text always has
  // at least five characters, so a field width of 2 pads nothing.
  return {std::to_string(decade) + text[*letter] + " " + FormatFixed(lane, 3), true};
}

std::string NormalizeReading(std::string text, Pattern pattern, int& valid) {
  return TextWithFlag(NormalizedReading(std::move(text), pattern), valid);
}

}  // namespace skerrit
