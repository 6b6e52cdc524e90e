/*
 * Trims the text, checks every character against a narrow grammar and only then converts, so that
 * forms a general number reader might accept, such as an exponent, are refused first.
 */
#include "text/typed_decimal.h"

#include <string>

#include "text/decimal.h"

namespace skerrit {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::optional<double> ReadTypedDecimal(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  // A copy, because a comma is rewritten to the point that ReadLeadingDecimal reads.
  std::string number(text);
  int marks = 0;
  for (std::size_t i = 0; i < number.size(); ++i) {
    char& c = number[i];
    if (c == ',' || c == '.') {
      c = '.';
      ++marks;
    } else if (c == '-' || c == '+') {
      // A sign is accepted only as the first character, so "5-3" and "--5" give none.
      if (i != 0)
        return std::nullopt;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    }
  }
  if (marks > 1)
    return std::nullopt;
  std::size_t taken = 0;
  const double value = ReadLeadingDecimal(number, &taken);
  // An empty text, a lone sign or a lone mark passes the loop above, and this test refuses them
  // for having no digits to take.
  if (taken == 0 || taken != number.size())
    return std::nullopt;
  return value;
}

}  // namespace skerrit
