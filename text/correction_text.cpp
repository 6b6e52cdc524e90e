#include "text/correction_text.h"

#include <cmath>

#include "engine/decimal.h"
#include "engine/pattern.h"

namespace skerrit {
namespace {

constexpr int kLaneDecimals = 2;
constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string StatusLanes(double lanes) {
  std::string text = SignedLanesText(lanes);
  if (text.front() == '-')
    text.replace(0, 1, kMinusSign);
  return text;
}

std::string MarksCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " kendt mærke" : " kendte mærker");
}

}  // namespace

std::optional<double> ReadCorrectionLanes(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  bool negative = false;
  if (text.starts_with(kMinusSign)) {
    negative = true;
    text.remove_prefix(kMinusSign.size());
  } else if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::string number(text);
  int marks = 0;
  for (char& c : number) {
    if (c == ',' || c == '.') {
      c = '.';
      ++marks;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    }
  }
  std::size_t taken = 0;
  const double lanes = number.empty() || marks > 1 ? 0.0 : ReadLeadingDecimal(number, &taken);
  if (taken == 0 || taken != number.size() || !(lanes <= kMostHandCorrectionLanes))
    return std::nullopt;
  return negative ? -lanes : lanes;
}

std::string SignedLanesText(double lanes) {
  std::string text = FormatFixed(lanes, kLaneDecimals);
  // Less than half a hundredth either way is no correction at all.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
    text.erase(0, 1);
  return text.front() == '-' ? text : "+" + text;
}

std::string CorrectedStatusText(const CorrectionAt& correction, bool red, bool green, bool purple) {
  if (!correction.applies)
    return {};
  std::string text = "Korrigeret:";
  const std::pair<bool, Pattern> parts[] = {
      {red, Pattern::Red}, {green, Pattern::Green}, {purple, Pattern::Purple}};
  bool first = true;
  for (const auto& [shown, pattern] : parts) {
    const std::optional<double> lanes = CorrectionLanes(correction, pattern);
    if (!shown || !lanes)
      continue;
    text += first ? " " : ", ";
    first = false;
    text += LookOf(pattern)->danishWord;
    text += ' ';
    text += StatusLanes(*lanes);
  }
  if (first)
    return {};
  if (correction.byHand)
    return text + " (fast rettelse)";
  text += " (" + MarksCount(correction.knownMarks);
  if (correction.nearestKm) {
    text += ", nærmeste ";
    text += *correction.nearestKm < 0.5 ? "under 1" : FormatFixed(*correction.nearestKm, 0);
    text += " km";
  }
  return text + ")";
}

std::string KnownMarksReadText(std::size_t read, std::size_t leftOut) {
  return MarksCount(read) + " læst, " + std::to_string(leftOut) + " udeladt";
}

}  // namespace skerrit
