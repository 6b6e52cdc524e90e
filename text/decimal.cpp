#include "text/decimal.h"

#include <locale.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace skerrit {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) {
    ++i;
  }
  return i;
}

// Decimal texts of up to 15 digits are integers below 2^53, and the powers of
// ten up to 10^15 are exact doubles.
constexpr std::size_t kExactDigits = 15;
constexpr double kExactPowersOfTen[kExactDigits + 1] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The "C" locale, made once: strtod_l with it reads a point whatever the
// process locale is.
locale_t CLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c_locale;
}

// The text of `value` with one to three decimals, as to_chars writes it, for
// a finite value below 2^50 in magnitude (every lane, distance and angle the
// program prints): the value times 10^decimals is found exactly in integers
// and rounded to the nearest, a tie to the even neighbour. The end of the
// text written at `buffer` (room for 24 characters); null for any other
// value, which to_chars then writes.
template <int kDecimals>
char* WriteFewDecimals(double value, char* buffer) {
  constexpr int kMantissaBits = 52;
  constexpr int kExponentBias = 1075;  // 1023 + 52: value = mantissa * 2^(exponent - 1075)
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int exponent = static_cast<int>((bits >> kMantissaBits) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << kMantissaBits) - 1);
  if (exponent == 0x7ff || !(std::fabs(value) < 0x1p50))
    return nullptr;
  if (exponent != 0)
    mantissa |= std::uint64_t{1} << kMantissaBits;
  // A constant, so that the divisions by it below are multiplications.
  constexpr std::uint64_t scale = kDecimals == 1 ? 10 : kDecimals == 2 ? 100 : 1000;
  // value * scale = scaled / 2^shift, with scaled below 2^63 and shift >= 3
  // for every value below 2^50.
  const std::uint64_t scaled = mantissa * scale;
  const int shift = kExponentBias - (exponent == 0 ? 1 : exponent);
  std::uint64_t units = 0;  // of the last decimal
  if (shift < 64) {
    units = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (units & 1) != 0))
      ++units;
  }  // else below half a unit: 0
  // Written from the end, once the length is known: the sign, the whole
  // part's digits, the point and the decimals.
  std::uint64_t whole = units / scale;
  int whole_digits = 1;
  for (std::uint64_t rest_of_whole = whole / 10; rest_of_whole != 0; rest_of_whole /= 10) {
    ++whole_digits;
  }
  char* const end = buffer + (negative ? 1 : 0) + whole_digits + 1 + kDecimals;
  std::uint64_t fraction = units % scale;
  char* p = end;
  for (int i = 0; i < kDecimals; ++i) {
    *--p = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (negative)
    *--p = '-';
  return end;
}

char* WriteText(std::string_view text, char* first) {
  return std::copy(text.begin(), text.end(), first);
}

}  // namespace

double ReadLeadingInteger(std::string_view text, std::size_t* end) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t first_digit = i;
  double value = 0.0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10.0 + (text[i] - '0');
  }
  if (i == first_digit) {
    if (end != nullptr)
      *end = 0;
    return 0.0;
  }
  if (end != nullptr)
    *end = i;
  return negative ? -value : value;
}

double ReadLeadingDecimal(std::string_view text, std::size_t* end) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) {
    ++i;
  }
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  const std::size_t int_begin = i;
  i = SkipDigits(text, i);
  std::size_t digits = i - int_begin;
  std::size_t decimals = 0;
  if (i < text.size() && text[i] == '.') {
    const std::size_t frac_begin = i + 1;
    const std::size_t frac_end = SkipDigits(text, frac_begin);
    digits += frac_end - frac_begin;
    if (digits > 0) {
      i = frac_end;
      decimals = frac_end - frac_begin;
    }
  }
  if (digits == 0) {
    if (end != nullptr)
      *end = 0;
    return 0.0;
  }
  bool has_exponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      ++j;
    }
    const std::size_t exp_end = SkipDigits(text, j);
    if (exp_end > j) {
      i = exp_end;
      has_exponent = true;
    }
  }
  if (end != nullptr)
    *end = i;
  // Without an exponent and with at most 15 digits (every reading and angle
  // typed), the digits are an integer N below 2^53 and the value is N / 10^d
  // for d decimals, both exact doubles: the one correctly rounded division is
  // the correctly rounded value that strtod gives.
  if (!has_exponent && digits <= kExactDigits) {
    std::uint64_t n = 0;
    for (std::size_t k = int_begin; k < i; ++k) {
      if (text[k] != '.')
        n = n * 10 + static_cast<std::uint64_t>(text[k] - '0');
    }
    const double value = static_cast<double>(n) / kExactPowersOfTen[decimals];
    return text[start] == '-' ? -value : value;
  }
  // The text from start to i matches the grammar above. from_chars reads all
  // of it, correctly rounded, but for a leading '+' and for a value out of a
  // double's range, which it leaves unwritten: strtod reads those, to an
  // infinity above the range and towards zero below it.
  const std::size_t unsigned_start = text[start] == '+' ? start + 1 : start;
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(text.data() + unsigned_start, text.data() + i, value);
  if (ec == std::errc{} && ptr == text.data() + i)
    return value;
  const std::string number(text.substr(start, i - start));
  return strtod_l(number.c_str(), nullptr, CLocale());
}

char* WriteFixed(double value, int decimals, char* first) {
  if (std::isnan(value))
    return WriteText("nan", first);
  if (std::isinf(value))
    return WriteText(value < 0 ? "-inf" : "inf", first);
  decimals = decimals < 0 ? 0 : (decimals > 60 ? 60 : decimals);
  // Three decimals are the lane numbers of every reading text, one and two
  // the converter's distances and residuals: written without to_chars, which
  // took most of the time of a reading.
  if (decimals >= 1 && decimals <= 3) {
    char* const end = decimals == 1   ? WriteFewDecimals<1>(value, first)
                      : decimals == 2 ? WriteFewDecimals<2>(value, first)
                                      : WriteFewDecimals<3>(value, first);
    if (end != nullptr)
      return end;
  }
  const auto result =
      std::to_chars(first, first + kLongestFixed, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc{})
    return WriteText("nan", first);
  return result.ptr;
}

std::string FormatFixed(double value, int decimals) {
  char buffer[kLongestFixed];
  return std::string(buffer, WriteFixed(value, decimals, buffer));
}

}  // namespace skerrit
