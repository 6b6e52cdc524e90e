/*
 * Turns the way to a mark into one Danish status line. WayText joins the distance, the bearing and
 * the lanes left, each made by its own function, which can also be called alone. Numbers are
 * formatted with a point first and changed to a comma afterwards, so the process locale plays no
 * part.
 */
#include "text/way_text.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/pattern.h"
#include "engine/units.h"
#include "text/decimal.h"
#include "text/pattern_words.h"

namespace skerrit {
namespace {

constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212
constexpr std::string_view kDegreeSign = "\xC2\xB0";
constexpr std::string_view kNoValue = "\xE2\x80\x93";  // an en dash: nothing to tell
// Below this many nautical miles the distance takes two decimals, one from there on.
constexpr double kFineMilesBelow = 10.0;
constexpr double kDegreesInCircle = 360.0;
constexpr int kLaneDecimals = 2;

// FormatFixed's text with a decimal comma.
std::string CommaFixed(double value, int decimals) {
  std::string text = FormatFixed(value, decimals);
  if (const std::size_t point = text.find('.'); point != std::string::npos)
    text[point] = ',';
  return text;
}

// "+2,35", "−0,40"; a count that rounds to nothing is "+0,00", never "−0,00".
std::string SignedLanes(double lanes) {
  std::string text = CommaFixed(std::fabs(lanes), kLaneDecimals);
  // The sign is judged on the rounded text: -0.004 gives "0,00", which holds nothing but zeros and
  // the comma, so it takes a plus, while -0.4 gives "0,40" and keeps its minus.
  const bool shownNegative = lanes < 0.0 && text.find_first_not_of("0,") != std::string::npos;
  return std::string(shownNegative ? kMinusSign : "+") + text;
}

}  // namespace

std::string NauticalMilesText(double metres) {
  if (!std::isfinite(metres))
    return std::string(kNoValue);
  const double miles = metres / kMetresPerNauticalMile;
  // 6019 m is 3.25 miles and reads "3,25 sm"; 18520 m is exactly 10 and takes one decimal, "10,0
  // sm".
  return CommaFixed(miles, miles < kFineMilesBelow ? 2 : 1) + " sm";
}

std::string BearingText(double degrees) {
  if (!std::isfinite(degrees))
    return std::string(kNoValue);
  // Rounding comes before the wrap, so 359.6 becomes 360 and then 0. Wrapping first would leave
  // 360 to be shown.
  long whole = std::lround(degrees);
  whole %= static_cast<long>(kDegreesInCircle);
  // The remainder keeps the sign of a negative bearing: -10 stays -10 and is brought to 350 here.
  if (whole < 0)
    whole += static_cast<long>(kDegreesInCircle);
  std::string text = std::to_string(whole);
  // The number is now 0 to 359, at most three digits, so the count of zeros to insert cannot go
  // below zero.
  text.insert(0, 3 - text.size(), '0');
  return text + std::string(kDegreeSign);
}

std::string LanesLeftText(const WayToMark& way) {
  const std::array<std::pair<Pattern, std::optional<double>>, 3> left = {
      {{Pattern::Red, way.red}, {Pattern::Green, way.green}, {Pattern::Purple, way.purple}}};
  std::string text;
  for (const auto& [pattern, lanes] : left) {
    if (!lanes)
      continue;
    if (!text.empty())
      text += ", ";
    // Read without a test because WordsOf gives none only for a value that is not a pattern, and
    // the list names three real ones.
    text += WordsOf(pattern)->danishWord;
    text += ' ';
    text += SignedLanes(*lanes);
    text += " lane";
  }
  return text;
}

std::string WayText(const std::string& target, const WayToMark& way) {
  std::string text = "Til " + target + " " + NauticalMilesText(way.metres) + ", " +
                     BearingText(way.bearingDegrees);
  const std::string lanes = LanesLeftText(way);
  // With no lanes left to tell, the colon is left out and the line ends at the bearing.
  if (!lanes.empty())
    text += ": " + lanes;
  return text;
}

}  // namespace skerrit
