// A plain decimal number as a user types it into a field or a file's column,
// read without the process locale: the common form of the decimal degrees of
// a GPS and of a correction in lanes.
#pragma once

#include <optional>
#include <string_view>

namespace skerrit {

// The number of `text`: blanks and tabs around it, an optional sign ("+" or
// "-"), digits with at most one decimal mark ("." or ","), at least one
// digit. Nothing else (no exponent, no thousands separator, no unit): none.
// "56,1494", " +56.1494 " and "-.5" are numbers; "1e3", "1.000,5" are not.
std::optional<double> ReadTypedDecimal(std::string_view text);

}  // namespace skerrit
