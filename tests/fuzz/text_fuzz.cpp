// The typed texts: lane readings, angle texts and the position fields.
//
// The whole input is one typed text, tried as a reading of each pattern (and
// of patterns that have none) and as a position of both kinds. Its first
// eight bytes are also taken as a double and as a count of thousandths of a
// minute, and written as angle texts and read back.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "datum/fixed_shift.h"
#include "engine/pattern.h"
#include "engine/position.h"
#include "fuzz_check.h"
#include "text/angle_text.h"
#include "text/field_rules.h"
#include "text/lane_reading.h"

namespace skerrit::fuzz {
namespace {

// The accepted lane numbers of each pattern, bounds included, as
// NormalizeReading documents them.
struct LaneRange {
  double lowest;
  double highest;
};

std::optional<LaneRange> LaneRangeOf(int pattern) {
  switch (pattern) {
    case 1:
      return LaneRange{0.0, 23.999};
    case 2:
      return LaneRange{30.0, 47.999};
    case 3:
      return LaneRange{50.0, 79.999};
    default:
      return std::nullopt;
  }
}

// Patterns with a lane range and values either side that have none.
constexpr int kPatternsTried[] = {-1, 0, 1, 2, 3, 4};

// FormatAngleText truncates the thousandths after adding this, minutes.
constexpr double kFormatGuardMinutes = 0.0001;
constexpr double kThousandthMinutes = 0.001;
constexpr double kHalfThousandthMinutes = 0.0005;
// Rounding of the arithmetic in writing and reading a text, minutes: far
// below the guard, far above a double's error at kSaneMinutes.
constexpr double kArithmeticMinutes = 1e-6;
// Angles up to this are written and read back exactly to the thousandth,
// minutes (over a hundred thousand degrees: beyond any position).
constexpr double kSaneMinutes = 1e7;
constexpr double kThousandthsPerMinute = 1000.0;
constexpr auto kSaneThousandths = static_cast<std::uint64_t>(kSaneMinutes * kThousandthsPerMinute);

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (!IsDigit(c))
      return false;
  }
  return true;
}

// "1C 5.500": decade digit, zone letter, a blank, the lane with three
// decimals (a sign only for -0.000).
void CheckReadingShape(const std::string& reading, const std::string& typed) {
  const std::string detail = "typed " + Quoted(typed) + " gave " + Quoted(reading);
  Require(reading.size() >= 8, "a standard reading is at least \"1A 0.000\" long", detail);
  Require(reading[0] >= '1' && reading[0] <= '3', "a standard reading's decade digit is 1 to 3",
          detail);
  Require(reading[1] >= 'A' && reading[1] <= 'J', "a standard reading's zone letter is A to J",
          detail);
  Require(reading[2] == ' ', "a blank follows the zone letter", detail);
  std::string_view lane = std::string_view(reading).substr(3);
  if (lane.starts_with('-'))
    lane.remove_prefix(1);
  const std::size_t point = lane.find('.');
  Require(point != std::string_view::npos && point > 0 && AllDigits(lane.substr(0, point)) &&
              lane.size() - point - 1 == 3 && AllDigits(lane.substr(point + 1)),
          "a standard reading's lane has digits, a point and three decimals", detail);
}

double LaneOf(const std::string& reading) {
  double lane = 0.0;
  const char* first = reading.data() + 3;
  std::from_chars(first, reading.data() + reading.size(), lane);
  return lane;
}

void CheckReading(const std::string& typed, int pattern) {
  int valid = -1;
  const std::string standard = NormalizeReading(typed, static_cast<Pattern>(pattern), valid);
  const std::string detail = "pattern " + std::to_string(pattern) + ", typed " + Quoted(typed) +
                             " gave " + Quoted(standard);
  Require(valid == 0 || valid == 1, "NormalizeReading answers 0 or 1", detail);
  if (typed.empty()) {
    Require(valid == 1 && standard.empty(), "an empty reading is valid and stays empty", detail);
    return;
  }
  const std::optional<LaneRange> range = LaneRangeOf(pattern);
  if (!range) {
    Require(valid == 0, "a pattern without lanes accepts no reading", detail);
    return;
  }
  if (valid == 0)
    return;
  CheckReadingShape(standard, typed);
  const double lane = LaneOf(standard);
  Require(lane >= range->lowest && lane <= range->highest,
          "an accepted reading lies in its pattern's range", detail);
  int again = -1;
  const std::string twice = NormalizeReading(standard, static_cast<Pattern>(pattern), again);
  Require(again == 1 && twice == standard, "a standard reading is its own standard form",
          detail + ", then " + Quoted(twice) + " valid " + std::to_string(again));
}

// "56:00.000": whole degrees, ":", two-digit minutes below 60, ".", three digits.
void CheckAngleShape(const std::string& text, const std::string& detail) {
  const std::size_t colon = text.find(':');
  Require(
      colon != std::string::npos && colon > 0 && AllDigits(std::string_view(text).substr(0, colon)),
      "an angle text starts with whole degrees and a colon", detail);
  const std::string_view rest = std::string_view(text).substr(colon + 1);
  Require(rest.size() == 6 && AllDigits(rest.substr(0, 2)) && rest[2] == '.' &&
              AllDigits(rest.substr(3)),
          "an angle text has two-digit minutes, a point and three decimals", detail);
  Require(rest[0] <= '5', "an angle text's minutes are below 60", detail);
}

// `text` is the angle text of `minutes` (0 to kSaneMinutes): the thousandths
// truncated after the guard, read back to them and written again the same.
// Returns the value read back.
double CheckAngleTextOf(double minutes, const std::string& text) {
  const double back = ParseAngleText(text);
  const std::string detail = Exact(minutes) + " written " + Quoted(text) + " read " + Exact(back);
  CheckAngleShape(text, detail);
  const double truncatedFrom = minutes + kFormatGuardMinutes;
  Require(back <= truncatedFrom + kArithmeticMinutes &&
              back > truncatedFrom - kThousandthMinutes - kArithmeticMinutes,
          "an angle text reads back to its value truncated to the thousandth", detail);
  const std::string again = FormatAngleText(back);
  Require(again == text, "an angle text read back is written the same",
          detail + " then " + Quoted(again));
  return back;
}

void CheckFormatted(double minutes) {
  if (!std::isfinite(minutes) || std::fabs(minutes) >= kSaneMinutes) {
    FormatAngleText(minutes);
    return;
  }
  if (minutes < 0.0) {
    const std::string text = FormatAngleText(minutes);
    Require(text == "-" + FormatAngleText(-minutes),
            "a negative angle is a minus and the text of its magnitude",
            Exact(minutes) + " written " + Quoted(text));
    return;
  }
  CheckAngleTextOf(minutes, FormatAngleText(minutes));
}

// A value that a position text holds exactly comes back to it.
void CheckThousandths(std::uint64_t thousandths) {
  const double minutes =
      static_cast<double>(thousandths % kSaneThousandths) / kThousandthsPerMinute;
  const double back = CheckAngleTextOf(minutes, FormatAngleText(minutes));
  Require(std::fabs(back - minutes) <= kHalfThousandthMinutes,
          "a whole number of thousandths reads back within half a thousandth",
          Exact(minutes) + " read " + Exact(back));
}

// `kind` as ValidatePositionText takes it: 0 a latitude, any other value a
// longitude.
void CheckPosition(const std::string& typed, int kind) {
  const bool latitude = kind == 0;
  const double lowest = latitude ? kLowestLatitudeMinutes : kLowestLongitudeMinutes;
  const double highest = latitude ? kHighestLatitudeMinutes : kHighestLongitudeMinutes;
  const double shift = latitude ? datum::kWgs84LatShiftMinutes : datum::kWgs84LonShiftMinutes;
  int valid = -1;
  const std::string standard = ValidatePositionText(typed, kind, valid);
  const std::string detail =
      "kind " + std::to_string(kind) + ", typed " + Quoted(typed) + " gave " + Quoted(standard);
  Require(valid == 0 || valid == 1, "ValidatePositionText answers 0 or 1", detail);
  if (valid == 0)
    return;
  const double typedValue = ParseAngleText(typed);
  Require(typedValue >= lowest && typedValue <= highest,
          "an accepted position lies in the area of positions", detail);
  // A closing north or east only says what the program takes anyway.
  for (const std::string_view letter :
       latitude ? std::span<const std::string_view>(kLatitudeEndLetters)
                : std::span<const std::string_view>(kLongitudeEndLetters)) {
    const std::size_t at = typed.find(letter);
    if (at != std::string::npos)
      Require(ParseAngleText(typed.substr(0, at)) == typedValue,
              "an accepted position reads the same without its end letter", detail);
  }
  const double value = CheckAngleTextOf(typedValue, standard);
  int again = -1;
  const std::string twice = ValidatePositionText(standard, kind, again);
  Require(again == 1 && twice == standard, "an accepted position's text is accepted unchanged",
          detail + ", then " + Quoted(twice) + " valid " + std::to_string(again));
  CheckAngleTextOf(value - shift, ShiftedAngleText(standard, shift));
}

}  // namespace
}  // namespace skerrit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skerrit;
  using namespace skerrit::fuzz;
  const std::string typed(reinterpret_cast<const char*>(data), size);

  for (const int pattern : kPatternsTried)
    CheckReading(typed, pattern);
  CheckPosition(typed, 0);
  CheckPosition(typed, 1);

  const double parsed = ParseAngleText(typed);
  CheckFormatted(parsed);
  if (size >= sizeof(double)) {
    double raw = 0.0;
    std::uint64_t thousandths = 0;
    std::memcpy(&raw, data, sizeof raw);
    std::memcpy(&thousandths, data, sizeof thousandths);
    CheckFormatted(raw);
    CheckThousandths(thousandths);
    // Any shift of any text: nothing to check but that it is written.
    ShiftedAngleText(typed, raw);
  }
  return 0;
}
