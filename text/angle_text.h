// Angle texts such as "56:00.000": whole degrees, ":", two-digit minutes, ".",
// three-digit thousandths of a minute. Values are minutes of arc (56 degrees is
// 3360.0).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace skerrit {

// Minutes of arc of a typed angle text. Either separator may be any non-digit
// (a character of several UTF-8 bytes, such as the degree sign, is one);
// minutes and fraction may have any number of digits; the minutes end at the
// second separator, whatever stands behind the first. A text that does not
// begin with a digit gives 0.0. With fewer than two separators what is there
// counts as degrees and then minutes ("56" and "56:00" give 3360.0).
double ParseAngleText(std::string text);

// Whether a typed angle text holds a letter that would change what it is read
// as: ParseAngleText takes any letter for a separator or the end of the
// fraction, so "56:3o" meant as 56:30 would read as 56:03.000. The one letter
// allowed is one of `endLetters` (each one UTF-8 character) with nothing but
// white space behind it; if it looks like a zero (O, Ø, either case) not
// directly behind a digit either ("12:3Ø" may be 12:30, "12:30 Ø" is east).
// Letters are A to Z in either case and those of the Latin-1 and Latin
// Extended ranges, U+00C0 to U+024F (æ, ø, å ...).
bool HasStrayLetter(std::string_view text, std::span<const std::string_view> endLetters);

// The angle text of `minutes`, the thousandths truncated after adding 0.0001
// minute. A value below zero gives "-" and the text of its magnitude
// ("-0:30.500" for -30.5). The whole minutes must fit a 32-bit int: a value
// whose minutes plus 0.0001 reach 2^31 (2147483648), and one that is not
// finite, gives its minutes of arc with three decimals instead, as FormatFixed
// writes them ("59999999940.000", "inf", "-inf", "nan").
std::string FormatAngleText(double minutes);

// The whole thousandths of a minute that FormatAngleText writes for
// `minutes` in the form "D:MM.mmm" (56:05.500 is 3365500); none where it
// writes a sign or minutes of arc instead (below zero, beyond the int range,
// not finite), or four digits of thousandths (a value one rounding step below
// a whole minute).
std::optional<std::int64_t> AngleThousandths(double minutes);

// The angle text of a whole number of thousandths of a minute, at least 0.
std::string FormatAngleThousandths(std::int64_t thousandths);

// The minutes of arc of a text in the form that FormatAngleText writes,
// "D:MM.mmm" (degrees without a leading zero, minutes below 60), as
// ParseAngleText reads it; none for any other text, and for one that
// FormatAngleText would not write back exactly as it stands. A position read
// back from the program's own output is thus read without a second text.
std::optional<double> MinutesOfStandardAngleText(std::string_view text);

// An angle text and the minutes of arc that it reads as.
struct AngleTextValue {
  std::string text;
  double minutes = 0.0;  // ParseAngleText(text)
};

// FormatAngleText(minutes) and what ParseAngleText reads from it, the latter
// worked out from the whole thousandths where the text is "D:MM.mmm", so
// that a position written once need not be read again.
AngleTextValue FormattedAngleText(double minutes);

}  // namespace skerrit
