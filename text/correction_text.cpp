/*
 * Converts lane corrections between typed text, numbers and Danish phrases. Numbers are formatted
 * in one place with an ASCII sign, and the status line then swaps the minus for U+2212, so the
 * converter's columns and the status line round alike. The status text is built up pattern by
 * pattern and comes back empty when there is nothing to report.
 */
#include "text/correction_text.h"

#include <algorithm>
#include <cmath>

#include "engine/pattern.h"
#include "text/decimal.h"
#include "text/pattern_words.h"
#include "text/typed_decimal.h"

namespace skerrit {
namespace {

constexpr int kLaneDecimals = 2;
constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212

std::string StatusLanes(double lanes) {
  std::string text = SignedLanesText(lanes);
  // The text always begins with a sign, so front() is valid and only a minus needs replacing.
  if (text.front() == '-')
    text.replace(0, 1, kMinusSign);
  return text;
}

// Only a count of exactly 1 takes the singular; 0 gives "0 kendte mærker".
std::string MarksCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " kendt mærke" : " kendte mærker");
}

}  // namespace

std::optional<double> ReadCorrectionLanes(std::string_view text) {
  std::string typed(text);
  // The minus sign of a printed sheet stands for the keyboard's.
  if (const std::size_t minus = typed.find(kMinusSign);
      minus != std::string::npos && typed.find_first_not_of(" \t") == minus)
    typed.replace(minus, kMinusSign.size(), 1, '-');
  const std::optional<double> lanes = ReadTypedDecimal(typed);
  // Written as a negated "<=" so that NaN is refused too; exactly 1.00 either way passes.
  if (!lanes || !(std::fabs(*lanes) <= kMostHandCorrectionLanes))
    return std::nullopt;
  return lanes;
}

// The sign is judged after rounding: -0.004 formats as "-0.00", loses its minus and comes out as
// "+0.00", while -0.05 keeps its own.
std::string SignedLanesText(double lanes) {
  std::string text = FormatFixed(lanes, kLaneDecimals);
  // Less than half a hundredth either way is no correction at all.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
    text.erase(0, 1);
  return text.front() == '-' ? text : "+" + text;
}

std::string CorrectedStatusText(const CorrectionAt& correction, bool red, bool green, bool purple,
                                bool kriged) {
  if (!correction.applies)
    return {};
  std::string text = "Korrigeret:";
  const std::pair<bool, Pattern> parts[] = {
      {red, Pattern::Red}, {green, Pattern::Green}, {purple, Pattern::Purple}};
  // Stays true until a pattern is written, so it both picks the separator and tells below whether
  // any pattern was corrected.
  bool first = true;
  for (const auto& [shown, pattern] : parts) {
    const std::optional<double> lanes = CorrectionLanes(correction, pattern);
    if (!shown || !lanes)
      continue;
    text += first ? " " : ", ";
    first = false;
    text += WordsOf(pattern)->danishWord;
    text += ' ';
    text += StatusLanes(*lanes);
  }
  if (first)
    return {};
  // A hand correction rests on no known marks, so it returns before their count, distance and
  // kriging are added.
  if (correction.byHand)
    return text + " (fast rettelse)";
  text += " (" + MarksCount(correction.knownMarks);
  if (correction.nearestKm) {
    text += ", nærmeste ";
    text += *correction.nearestKm < 0.5 ? "under 1" : FormatFixed(*correction.nearestKm, 0);
    text += " km";
  }
  if (kriged)
    text += ", kriging";
  return text + ")";
}

// A chain without a summary in the calibration gives false.
bool KrigingCorrects(const Calibration& calibration, ChainId chain) {
  const std::vector<ChainCalibrationSummary>& summaries = calibration.Summaries();
  return std::any_of(summaries.begin(), summaries.end(), [chain](const ChainCalibrationSummary& s) {
    return s.chain == chain && s.kriged;
  });
}

std::string KnownMarksReadText(std::size_t read, std::size_t leftOut) {
  return MarksCount(read) + " læst, " + std::to_string(leftOut) + " udeladt";
}

std::string LeftOutReasonText(const LeftOutMark& mark) {
  switch (mark.reason) {
    case LeftOutReason::NoReading:
      return "ingen aflæsning";
    case LeftOutReason::OutsideArea:
      return "positionen ligger uden for området";
    case LeftOutReason::Slipped:
      // Leaves the switch for the return below, the only one that reads the mark's slipped lanes
      // and pattern.
      break;
  }
  return "afviger " + FormatFixed(mark.slippedLanes, kLaneDecimals) + " lane (" +
         std::string(WordsOf(mark.slippedPattern)->danishWord) + ")";
}

}  // namespace skerrit
