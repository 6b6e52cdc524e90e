#include "text/angle_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "text/decimal.h"

namespace skerrit {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The bytes of the character that begins at `text[i]`: a UTF-8 sequence counts
// as one character, so that a typed degree sign (C2 B0) is one separator, as it
// was in the one-byte code pages angle texts were first typed in. A stray
// continuation byte, or a sequence cut short, counts alone.
std::size_t CharacterBytes(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
      return 1;
  }
  return length;
}

// The code point of `character`, one whole character as CharacterBytes
// measures it; U+FFFD for a byte that is no UTF-8 character of its own.
char32_t CodePointOf(std::string_view character) {
  const auto byte = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(character[k]));
  };
  switch (character.size()) {
    case 1:
      return byte(0) < 0x80 ? byte(0) : 0xFFFD;
    case 2:
      return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3:
      return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default:
      return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 |
             (byte(3) & 0x3F);
  }
}

// A to Z in either case, and the letters of Latin-1 and Latin Extended-A and B
// (U+00C0 to U+024F but the signs × and ÷): every letter a keyboard for a
// Latin script types. The ordinal signs º and ª stay separators, since º is
// typed for a degree sign.
bool IsLetter(char32_t c) {
  if (c < 0x80)
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
}

// Letters that a hurried hand types for a zero: "12:3Ø" may be 12:30.
constexpr std::string_view kZeroLookAlikes[] = {"O", "o", "Ø", "ø"};

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool OnlyWhiteSpace(std::string_view text) {
  for (const char c : text) {
    if (!IsWhiteSpace(c))
      return false;
  }
  return true;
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

// The fraction of a minute behind the second separator, as
// ReadLeadingDecimal reads "." and `digits`. Up to 15 digits with no exponent
// behind them are the integer they spell divided by a power of ten: both are
// exact doubles, so the quotient is the correctly rounded value that
// ReadLeadingDecimal gives, found without it.
double FractionOf(std::string_view digits) {
  std::size_t count = 0;
  std::int64_t value = 0;
  while (count < digits.size() && count <= 15 && IsDigit(digits[count])) {
    value = value * 10 + (digits[count] - '0');
    ++count;
  }
  const bool exponent = count < digits.size() && (digits[count] == 'e' || digits[count] == 'E');
  if (count == 0 || count > 15 || exponent) {
    std::string decimals = ".";
    decimals += digits;
    return ReadLeadingDecimal(decimals);
  }
  constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  return static_cast<double>(value) / kPowersOfTen[count];
}

// `value` (0 to 999) as `width` digits with leading zeros.
char* ZeroPadded(char* out, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + width;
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
    // The minutes end at the second separator: white space or a sign behind
    // the first must not let them read on into the fraction ("56:  5" is
    // 56:00.500, not 56:05.500).
    const std::size_t length = separators.second == std::string::npos
                                   ? std::string_view::npos
                                   : separators.second - separators.minutes;
    minutes = ReadLeadingInteger(view.substr(separators.minutes, length));
  }
  const double whole = 60.0 * degrees + minutes;
  double fraction = 0.0;
  if (separators.second != std::string::npos) {
    // The second separator, whatever it was, reads as the decimal point.
    fraction = FractionOf(view.substr(separators.second + separators.secondBytes));
  }
  return fraction + whole;
}

bool HasStrayLetter(std::string_view text, std::span<const std::string_view> endLetters) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t bytes = CharacterBytes(text, i);
    const std::string_view character = text.substr(i, bytes);
    if (IsLetter(CodePointOf(character))) {
      // The first letter decides: after an end letter only white space may follow.
      const bool endLetter =
          std::find(endLetters.begin(), endLetters.end(), character) != endLetters.end();
      const bool mayBeZero = i > 0 && IsDigit(text[i - 1]) &&
                             std::find(std::begin(kZeroLookAlikes), std::end(kZeroLookAlikes),
                                       character) != std::end(kZeroLookAlikes);
      return !endLetter || mayBeZero || !OnlyWhiteSpace(text.substr(i + bytes));
    }
    i += bytes;
  }
  return false;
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
  if (const std::optional<std::int64_t> thousandths = AngleThousandths(minutes))
    return FormatAngleThousandths(*thousandths);
  // s one step below a whole minute, whose thousandths round up to 1000.
  const int whole_minutes = static_cast<int>(s);
  char text[32];
  char* end = std::to_chars(text, text + sizeof text, whole_minutes / 60).ptr;
  *end++ = ':';
  end = ZeroPadded(end, whole_minutes % 60, 2);
  return std::string(text, end) + ".1000";
}

std::optional<std::int64_t> AngleThousandths(double minutes) {
  if (!(minutes >= 0.0))
    return std::nullopt;
  const double s = minutes + 0.0001;
  if (!(s < kFirstMinuteBeyondInt))
    return std::nullopt;
  const int whole_minutes = static_cast<int>(s);
  // s less its whole minutes is exact in double, as is s less its whole
  // degrees and those less the minutes within the degree.
  const int thousandths = static_cast<int>((s - whole_minutes) * 1000.0);
  if (thousandths > 999)
    return std::nullopt;
  return std::int64_t{whole_minutes} * 1000 + thousandths;
}

std::string FormatAngleThousandths(std::int64_t thousandths) {
  const std::int64_t whole_minutes = thousandths / 1000;
  char text[32];
  char* end = std::to_chars(text, text + sizeof text, whole_minutes / 60).ptr;
  *end++ = ':';
  end = ZeroPadded(end, static_cast<int>(whole_minutes % 60), 2);
  *end++ = '.';
  end = ZeroPadded(end, static_cast<int>(thousandths % 1000), 3);
  return std::string(text, end);
}

std::optional<double> MinutesOfStandardAngleText(std::string_view text) {
  constexpr std::size_t kAfterDegrees = 7;  // ":MM.mmm"
  constexpr std::size_t kMostDegreeFigures = 3;
  if (text.size() <= kAfterDegrees || text.size() > kAfterDegrees + kMostDegreeFigures)
    return std::nullopt;
  const std::size_t colon = text.size() - kAfterDegrees;
  if (text[colon] != ':' || text[colon + 3] != '.' || (text[0] == '0' && colon != 1))
    return std::nullopt;
  int figures[3] = {0, 0, 0};  // degrees, minutes, thousandths
  int part = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == colon || i == colon + 3) {
      ++part;
    } else if (IsDigit(text[i])) {
      figures[part] = figures[part] * 10 + (text[i] - '0');
    } else {
      return std::nullopt;
    }
  }
  if (figures[1] > 59)
    return std::nullopt;
  // The sum ParseAngleText makes of these parts.
  const double whole = 60.0 * figures[0] + figures[1];
  const double minutes = static_cast<double>(figures[2]) / 1e3 + whole;
  const std::int64_t written =
      (std::int64_t{figures[0]} * 60 + figures[1]) * 1000 + std::int64_t{figures[2]};
  if (AngleThousandths(minutes) != written)
    return std::nullopt;
  return minutes;
}

AngleTextValue FormattedAngleText(double minutes) {
  const std::optional<std::int64_t> thousandths = AngleThousandths(minutes);
  if (!thousandths) {
    std::string text = FormatAngleText(minutes);
    const double value = ParseAngleText(text);
    return {std::move(text), value};
  }
  // As ParseAngleText sums the text's parts: the fraction read from three
  // digits, and sixty times the degrees plus the minutes, all exact.
  const std::int64_t wholeMinutes = *thousandths / 1000;
  const double whole =
      60.0 * static_cast<double>(wholeMinutes / 60) + static_cast<double>(wholeMinutes % 60);
  const double fraction = static_cast<double>(*thousandths % 1000) / 1e3;
  return {FormatAngleThousandths(*thousandths), fraction + whole};
}

}  // namespace skerrit
