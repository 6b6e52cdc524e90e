// The rules of the dialog's input fields, shared by the dialog and the batch
// converter: the accepted ranges, the Danish warnings, the reset values and
// the WGS84 shift.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/pattern.h"
#include "engine/position.h"
#include "engine/reading_set.h"
#include "text/checked_text.h"

namespace skerrit {

// Warnings, as the user reads them (UTF-8).
inline constexpr std::string_view kLatitudeWarning =
    "Position skal være imellem 40:00.00 og 70:00.00";
inline constexpr std::string_view kLongitudeWarning =
    "Position skal være imellem 1:00.00 og 20:00.00";
inline constexpr std::string_view kRedWarning = "Skal være imellem A 00,01 og J 23,99";
inline constexpr std::string_view kGreenWarning = "Skal være imellem A 30,00 og J 47,99";
inline constexpr std::string_view kPurpleWarning = "Skal være imellem A 50,00 og J 79,99";
// A chain name that is none of the four (a file's chain column).
inline constexpr std::string_view kUnknownChainWarning = "Kæde skal være 7B, 10B, 0A eller 9B";
inline constexpr std::string_view kTwoReadingsWarning = "Skal være minst 2 kæder";
inline constexpr std::string_view kNoFixWarning = "Kan ikke finde position!";
inline constexpr std::string_view kReadingsDisagreeWarning = "Aflæsningerne passer ikke sammen";
// A fix so far outside the chain's coverage that its readings fix no place.
inline constexpr std::string_view kOutsideCoverageWarning =
    "Positionen ligger langt uden for kædens dækning";
// Two readings without an approximate position whose lines cross twice
// within reach: either crossing could be the mark (a file's row).
inline constexpr std::string_view kTwoCrossingsWarning =
    "Kan ikke finde position! To positioner passer; angiv lat og lon";

// What a refused position field falls back to.
inline constexpr std::string_view kLatitudeReset = "56:00.000";
inline constexpr std::string_view kLongitudeReset = "12:00.000";

// What a position field holds: a latitude or a longitude.
enum class PositionKind { Latitude, Longitude };

// The letters that may close a typed position: the half of the globe that is
// the only one the program knows, north ("N") and east ("Ø", or "E"), in
// either case. "S", "V" or "W" would name the other half and are refused
// with every other letter.
inline constexpr std::string_view kLatitudeEndLetters[] = {"N", "n"};
inline constexpr std::string_view kLongitudeEndLetters[] = {"Ø", "ø", "E", "e"};

// The standard angle text of a typed position, accepted when its value lies
// in latitude 40:00 to 70:00 or longitude 1:00 to 20:00, bounds included, and
// it holds no letter but its kind's end letter at the end ("56:3o" is
// refused, not read as 56:03.000; see HasStrayLetter). The text is given also
// when refused.
CheckedText ValidatedPosition(std::string text, PositionKind kind);

// The same, with the kind as an int, 0 a latitude and any other value a
// longitude (the dialog passes 0 and 1), and `valid` set to 1 when accepted
// and 0 when refused.
std::string ValidatePositionText(std::string text, int kind, int& valid);

// ValidatedPosition, with the minutes of arc that its standard text reads as
// (ParseAngleText of it), so that the text need not be read again.
struct CheckedPosition {
  CheckedText checked;
  double minutes = 0.0;
};
CheckedPosition ValidatedPositionValue(std::string text, PositionKind kind);

// The five typed fields, in the dialog's tab order, which is also the order
// in which the dialog's Calculate and the converter test them.
enum class Field { Latitude, Longitude, Red, Green, Purple };
inline constexpr std::array<Field, 5> kFieldsInTabOrder = {Field::Latitude, Field::Longitude,
                                                           Field::Red, Field::Green, Field::Purple};

// The texts of the five fields, indexed by Field.
using FieldTexts = std::array<std::string, 5>;
inline std::string& TextOf(FieldTexts& texts, Field field) {
  return texts[static_cast<std::size_t>(field)];
}

// The rule of one field: a position field as ValidatedPositionValue of its
// kind, a reading field as NormalizedReading of its pattern (`minutes` then
// 0).
CheckedPosition CheckedField(Field field, std::string text);

// The warning of a refused field: the position's range or the pattern's.
std::string_view FieldWarning(Field field);

// What TestFields found: the first refused field, none when all passed, the
// minutes of arc of the accepted position fields, and the lane counts of the
// accepted reading fields read from their standard texts (none for an empty
// one; the chain is the caller's to set).
struct TestedFields {
  std::optional<Field> refused;
  GeoPosition position;
  ReadingSet readings;
};

// Tests `texts` in tab order, the position fields only `withPosition`, and
// stops at the first refused one. Each text tested becomes what its check made
// of it (the standard form when accepted); those after the refused one are
// left as typed.
TestedFields TestFields(FieldTexts& texts, bool withPosition);

// The warning of a refused reading of `pattern`; empty for a value that is not
// a pattern.
std::string_view ReadingWarning(Pattern pattern);

// The range that the dialog names above a reading field of `pattern`, lane
// numbers with two decimals: "00.01-23.99", "30.00-47.99", "50.00-79.99".
// Empty for a value that is not a pattern.
std::string LaneRangeLabel(Pattern pattern);

// A computed position text shifted to WGS84 by `shiftMinutes`.
std::string ShiftedAngleText(const std::string& text, double shiftMinutes);

// The decimal degrees, 6 decimals, of the position `minutes` (minutes of arc)
// shifted by `shiftMinutes`, as the texts of the dialog give them:
// FormatFixed(ParseAngleText(ShiftedAngleText(FormatAngleText(minutes),
// shiftMinutes)) / 60, 6). Computed in whole thousandths of a minute, without
// those texts, wherever the shift is whole thousandths and the shifted text
// has no sign.
std::string ShiftedDecimalDegrees(double minutes, double shiftMinutes);

}  // namespace skerrit
