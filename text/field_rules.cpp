#include "text/field_rules.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "engine/units.h"
#include "text/angle_text.h"
#include "text/decimal.h"
#include "text/lane_reading.h"
#include "text/reading_text.h"

namespace skerrit {
namespace {

// What the dialog says about the readings of one pattern.
struct ReadingRule {
  Pattern pattern;
  std::string_view warning;
  // How far above the first lane of a zone the range label starts, lanes: the
  // red one is named from 00.01, as its warning names it.
  double labelAboveFirstLane;
};

constexpr ReadingRule kReadingRules[] = {
    {Pattern::Red, kRedWarning, 0.01},
    {Pattern::Green, kGreenWarning, 0.0},
    {Pattern::Purple, kPurpleWarning, 0.0},
};

const ReadingRule* RuleOf(Pattern pattern) {
  for (const ReadingRule& rule : kReadingRules) {
    if (rule.pattern == pattern)
      return &rule;
  }
  return nullptr;
}

// A label names lane numbers with two decimals: the last one a hundredth
// below the end of the zone.
constexpr double kLabelStep = 0.01;

// Two decimals and at least two digits before the point, as "%05.2f".
std::string LabelNumber(double lane) {
  std::string text = FormatFixed(lane, 2);
  if (text.size() < 5)
    text.insert(0, 5 - text.size(), '0');
  return text;
}

}  // namespace

CheckedPosition ValidatedPositionValue(std::string text, PositionKind kind) {
  const bool latitude = kind == PositionKind::Latitude;
  const double lowest = latitude ? kLowestLatitudeMinutes : kLowestLongitudeMinutes;
  const double highest = latitude ? kHighestLatitudeMinutes : kHighestLongitudeMinutes;
  // A text already in the standard form is its own standard form, and reads
  // as the minutes that the standard form reads as. Built where it is
  // returned, as each move of a short text is a copy.
  CheckedPosition result;
  double minutes = 0.0;      // as typed
  bool strayLetter = false;  // the standard form holds none
  if (const std::optional<double> read = MinutesOfStandardAngleText(text)) {
    minutes = *read;
    result.checked.text = std::move(text);
    result.minutes = *read;
  } else {
    strayLetter =
        HasStrayLetter(text, latitude ? std::span<const std::string_view>(kLatitudeEndLetters)
                                      : std::span<const std::string_view>(kLongitudeEndLetters));
    minutes = ParseAngleText(std::move(text));
    AngleTextValue standard = FormattedAngleText(minutes);
    result.checked.text = std::move(standard.text);
    result.minutes = standard.minutes;
  }
  // Written so that a value that is not a number is refused.
  result.checked.accepted = !strayLetter && minutes >= lowest && minutes <= highest;
  return result;
}

CheckedText ValidatedPosition(std::string text, PositionKind kind) {
  return ValidatedPositionValue(std::move(text), kind).checked;
}

std::string ValidatePositionText(std::string text, int kind, int& valid) {
  const PositionKind positionKind = kind == 0 ? PositionKind::Latitude : PositionKind::Longitude;
  return TextWithFlag(ValidatedPosition(std::move(text), positionKind), valid);
}

namespace {

struct FieldRule {
  std::optional<PositionKind> position;  // none for a reading field
  Pattern pattern;                       // the reading field's pattern
  std::string_view warning;
};

// Indexed by Field.
constexpr FieldRule kFieldRules[5] = {
    {PositionKind::Latitude, Pattern::Red, kLatitudeWarning},
    {PositionKind::Longitude, Pattern::Red, kLongitudeWarning},
    {std::nullopt, Pattern::Red, kRedWarning},
    {std::nullopt, Pattern::Green, kGreenWarning},
    {std::nullopt, Pattern::Purple, kPurpleWarning},
};

const FieldRule& RuleOf(Field field) {
  return kFieldRules[static_cast<std::size_t>(field)];
}

}  // namespace

CheckedPosition CheckedField(Field field, std::string text) {
  const FieldRule& rule = RuleOf(field);
  if (rule.position)
    return ValidatedPositionValue(std::move(text), *rule.position);
  return CheckedPosition{NormalizedReading(std::move(text), rule.pattern), 0.0};
}

std::string_view FieldWarning(Field field) {
  return RuleOf(field).warning;
}

TestedFields TestFields(FieldTexts& texts, bool withPosition) {
  TestedFields tested;
  for (const Field field : kFieldsInTabOrder) {
    const bool position = RuleOf(field).position.has_value();
    if (position && !withPosition)
      continue;
    std::string& text = TextOf(texts, field);
    CheckedPosition checked = CheckedField(field, std::move(text));
    text = std::move(checked.checked.text);
    if (!checked.checked.accepted) {
      tested.refused = field;
      return tested;
    }
    if (field == Field::Latitude)
      tested.position.latMinutes = checked.minutes;
    else if (field == Field::Longitude)
      tested.position.lonMinutes = checked.minutes;
    else
      LanesOf(tested.readings, RuleOf(field).pattern) = ReadingLanes(text, RuleOf(field).pattern);
  }
  return tested;
}

std::string_view ReadingWarning(Pattern pattern) {
  const ReadingRule* rule = RuleOf(pattern);
  return rule ? rule->warning : std::string_view();
}

std::string LaneRangeLabel(Pattern pattern) {
  const ReadingRule* rule = RuleOf(pattern);
  if (!rule)
    return {};
  const PatternConstants& p = ConstantsOf(pattern);
  const double first = static_cast<double>(p.firstLane);
  return LabelNumber(first + rule->labelAboveFirstLane) + "-" +
         LabelNumber(first + p.lanesPerZone - kLabelStep);
}

std::string ShiftedAngleText(const std::string& text, double shiftMinutes) {
  return FormatAngleText(ParseAngleText(text) - shiftMinutes);
}

std::string ShiftedDecimalDegrees(double minutes, double shiftMinutes) {
  // The shifted text is the thousandths of the text less those of the shift:
  // the 0.0001 minute that FormatAngleText adds outweighs any rounding of a
  // shift within a millionth of a thousandth of whole thousandths.
  const double shiftThousandths = std::nearbyint(shiftMinutes * 1000.0);
  const std::optional<std::int64_t> thousandths = AngleThousandths(minutes);
  if (thousandths && std::fabs(shiftMinutes * 1000.0 - shiftThousandths) <= 1e-6 &&
      std::fabs(shiftThousandths) < 1e9) {
    const std::int64_t shifted = *thousandths - static_cast<std::int64_t>(shiftThousandths);
    // The shifted text must fit the int minutes of FormatAngleText.
    if (shifted >= 0 && shifted < std::int64_t{2000000000} * 1000) {
      // Millionths of a degree: thousandths of a minute times 50/3. Their
      // remainder in thirds is never a half, so rounding to the nearest is
      // adding one before dividing, whatever the double's last bits.
      const std::int64_t millionths = (shifted * 50 + 1) / 3;
      char text[32];
      char* end = std::to_chars(text, text + sizeof text, millionths / 1000000).ptr;
      *end++ = '.';
      std::int64_t fraction = millionths % 1000000;
      for (int i = 5; i >= 0; --i) {
        end[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
      }
      return std::string(text, end + 6);
    }
  }
  return FormatFixed(
      ParseAngleText(ShiftedAngleText(FormatAngleText(minutes), shiftMinutes)) / kMinutesPerDegree,
      6);
}

}  // namespace skerrit
