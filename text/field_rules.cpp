#include "text/field_rules.h"

#include <utility>

#include "text/angle_text.h"

namespace skerrit {
std::string ValidatePositionText(std::string text, int kind, int& valid) {
  const double minutes = ParseAngleText(std::move(text));
  const bool latitude = kind == kLatitudeKind;
  const double lowest = latitude ? kLowestLatitudeMinutes : kLowestLongitudeMinutes;
  const double highest = latitude ? kHighestLatitudeMinutes : kHighestLongitudeMinutes;
  // Written so that a value that is not a number is refused.
  valid = minutes >= lowest && minutes <= highest ? 1 : 0;
  return FormatAngleText(minutes);
}

std::string_view ReadingWarning(int pattern) {
  switch (pattern) {
    case 1:
      return kRedWarning;
    case 2:
      return kGreenWarning;
    case 3:
      return kPurpleWarning;
    default:
      return {};
  }
}

std::string ShiftedAngleText(const std::string& text, double shiftMinutes) {
  return FormatAngleText(ParseAngleText(text) - shiftMinutes);
}

}  // namespace skerrit
