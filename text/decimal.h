// Reading and writing decimal numbers without the process locale.
//
// The dialog runs under Danish locales, whose C library reads and writes a
// decimal comma; these functions always use the point, accept exactly the
// grammar below and nothing else (no "inf", "nan", hexadecimal or comma).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skerrit {

// Reads the integer at the start of `text` the way strtol does in the "C"
// locale: optional white space (blank, \t, \n, \v, \f, \r), an optional sign,
// then decimal digits up to the first other character. No digits read as 0.
// The value is returned as a double so that no digit count can overflow: a
// value beyond 2^53 is rounded, never wrapped. When `end` is given it receives
// the number of characters taken (0 when there was no number).
double ReadLeadingInteger(std::string_view text, std::size_t* end = nullptr);

// Reads the decimal number at the start of `text`: optional white space, an
// optional sign, digits, an optional point with digits, an optional exponent
// ("e" or "E", an optional sign, digits; taken only when a digit follows). At
// least one digit must stand before or after the point, else the result is 0
// and nothing is taken. Correctly rounded; a value too large for a double gives
// an infinity with the number's sign, one too small a zero.
double ReadLeadingDecimal(std::string_view text, std::size_t* end = nullptr);

// `value` with exactly `decimals` (0 to 60) digits after a point, rounded to the nearest
// as printf's "%.Nf" does ("-0.000" for a small negative value). Non-finite
// values give "inf", "-inf" or "nan".
std::string FormatFixed(double value, int decimals);

// The longest text of FormatFixed: 309 integer digits, a sign, a point and 60
// decimals, with room to spare.
inline constexpr std::size_t kLongestFixed = 400;

// FormatFixed's text written at `first`, which has room for kLongestFixed
// characters; the end of the text.
char* WriteFixed(double value, int decimals, char* first);

}  // namespace skerrit
