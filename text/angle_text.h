// Angle texts such as "56:00.000": whole degrees, ":", two-digit minutes, ".",
// three-digit thousandths of a minute. Values are minutes of arc (56 degrees is
// 3360.0).
#pragma once

#include <string>

namespace skerrit {

// Minutes of arc of a typed angle text. Either separator may be any non-digit;
// minutes and fraction may have any number of digits. A text that does not
// begin with a digit gives 0.0. With fewer than two separators what is there
// counts as degrees and then minutes ("56" and "56:00" give 3360.0).
double ParseAngleText(std::string text);

// The angle text of `minutes`, the thousandths truncated after adding 0.0001
// minute. A negative value gives "-" and the text of its magnitude.
std::string FormatAngleText(double minutes);

}  // namespace skerrit
