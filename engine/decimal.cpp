#include "engine/decimal.h"

#include <locale.h>

#include <charconv>
#include <cmath>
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

// The "C" locale, made once: strtod_l with it reads a point whatever the
// process locale is.
locale_t CLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c_locale;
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
  if (i < text.size() && text[i] == '.') {
    const std::size_t frac_begin = i + 1;
    const std::size_t frac_end = SkipDigits(text, frac_begin);
    digits += frac_end - frac_begin;
    if (digits > 0) {
      i = frac_end;
    }
  }
  if (digits == 0) {
    if (end != nullptr)
      *end = 0;
    return 0.0;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      ++j;
    }
    const std::size_t exp_end = SkipDigits(text, j);
    if (exp_end > j) {
      i = exp_end;
    }
  }
  if (end != nullptr)
    *end = i;
  // The text from start to i matches the grammar above, which strtod reads in
  // full; it overflows to HUGE_VAL (an infinity) and underflows towards zero.
  const std::string number(text.substr(start, i - start));
  return strtod_l(number.c_str(), nullptr, CLocale());
}

std::string FormatFixed(double value, int decimals) {
  if (std::isnan(value))
    return "nan";
  if (std::isinf(value))
    return value < 0 ? "-inf" : "inf";
  // The longest fixed text of a double: 309 integer digits, a sign, a point
  // and the decimals.
  char buffer[400];
  decimals = decimals < 0 ? 0 : (decimals > 60 ? 60 : decimals);
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc{})
    return "nan";
  return std::string(buffer, result.ptr);
}

}  // namespace skerrit
