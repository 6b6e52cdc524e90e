#include "text/angle_text.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/decimal.h"

namespace skerrit {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The bytes of the character that begins at `text[i]`: a UTF-8 sequence counts
// as one character, so that a typed degree sign (C2 B0) is one separator, as it
// was in the one-byte code pages angle texts were first typed in. A stray
// continuation byte, or a sequence cut short, counts alone.
std::size_t CharacterBytes(const std::string& text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
      return 1;
  }
  return length;
}

// Where the two separators of an angle text stand; npos when absent. The
// minutes begin right behind the first.
struct Separators {
  std::size_t first = std::string::npos;
  std::size_t minutes = std::string::npos;
  std::size_t second = std::string::npos;
  std::size_t secondBytes = 0;
};

// The scan starts at the second character. The character right behind the
// first separator is skipped unexamined, so the second separator is the first
// non-digit at least two characters behind the first.
Separators FindSeparators(const std::string& text) {
  Separators found;
  std::size_t i = 1;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      const std::size_t bytes = CharacterBytes(text, i);
      if (found.first == std::string::npos) {
        found.first = i;
        found.minutes = i + bytes;
        i = found.minutes < text.size() ? found.minutes + CharacterBytes(text, found.minutes)
                                        : found.minutes;
        continue;
      }
      found.second = i;
      found.secondBytes = bytes;
      break;
    }
    ++i;
  }
  return found;
}

// Digits of `value` with leading zeros up to `width`, as "%.Nd" writes them.
std::string ZeroPadded(int value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) {
    digits.insert(0, width - digits.size(), '0');
  }
  return digits;
}

// The whole minutes are held in a 32-bit int: s must stay below 2^31.
constexpr double kFirstMinuteBeyondInt = 2147483648.0;

}  // namespace

double ParseAngleText(std::string text) {
  if (text.empty() || !IsDigit(text[0])) {
    return 0.0;
  }
  const Separators separators = FindSeparators(text);
  const std::string_view view(text);
  // Degrees and minutes are carried in double so that no digit count
  // overflows; inside the 32-bit range the sum is exact.
  const double degrees = ReadLeadingInteger(view);
  double minutes = 0.0;
  if (separators.first != std::string::npos && separators.minutes < view.size()) {
    minutes = ReadLeadingInteger(view.substr(separators.minutes));
  }
  const double whole = 60.0 * degrees + minutes;
  double fraction = 0.0;
  if (separators.second != std::string::npos) {
    // The second separator, whatever it was, reads as the decimal point.
    std::string decimals = ".";
    decimals += view.substr(separators.second + separators.secondBytes);
    fraction = ReadLeadingDecimal(decimals);
  }
  return fraction + whole;
}

std::string FormatAngleText(double minutes) {
  if (minutes < 0.0) {
    std::string text = "-";
    text += FormatAngleText(-minutes);
    return text;
  }
  const double s = minutes + 0.0001;
  // NaN fails this test too; neither it nor a value beyond the int range is
  // ever converted to an integer.
  if (!(s < kFirstMinuteBeyondInt)) {
    return FormatFixed(minutes, 3);
  }
  const int whole_minutes = static_cast<int>(s);
  const int degrees = whole_minutes / 60;
  const double within_degree = s - degrees * 60.0;
  const int minute = static_cast<int>(within_degree);
  const int thousandths = static_cast<int>((within_degree - minute) * 1000.0);
  return std::to_string(degrees) + ":" + ZeroPadded(minute, 2) + "." + ZeroPadded(thousandths, 3);
}

}  // namespace skerrit
