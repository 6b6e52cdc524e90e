#include "ui/dialog/correction_setting.h"

#include <algorithm>

#include "datum/fixed_shift.h"
#include "engine/calibration_build.h"
#include "engine/units.h"
#include "marks/known_marks.h"
#include "marks/mark_file.h"
#include "text/correction_text.h"
#include "ui/dialog/reason_words.h"

namespace skerrit {
namespace {

std::optional<GeoPosition> FromWgs84Fixed(double latDegrees, double lonDegrees) {
  return datum::FixedShifted({latDegrees * kMinutesPerDegree, lonDegrees * kMinutesPerDegree},
                             datum::ShiftWay::FromWgs84);
}

}  // namespace

std::optional<CorrectionSetting::Refusal> CorrectionSetting::LoadKnownMarks(
    const std::string& path) {
  const files::Result<marks::MarkFile> file = marks::ReadMarkFile(path);
  if (!file)
    return Refusal{path + ": " + DanishReason(file.Why()), path + ": " + file.Reason()};
  marks::KnownMarksRead read = marks::KnownMarksOf(*file, FromWgs84Fixed);
  if (read.refused) {
    // The field rules' warnings, in Danish for both.
    const std::string row =
        path + ":" + std::to_string(read.refused->line) + ": " + read.refused->reason;
    return Refusal{row, row};
  }
  // A header alone, or a GPX without waypoints, would correct nothing.
  if (read.marks.empty())
    return Refusal{path + ": ingen kendte mærker", path + ": no known marks"};
  knownFile_ = path;
  known_ = std::move(read.marks);
  Rebuild();
  return std::nullopt;
}

std::optional<Pattern> CorrectionSetting::SetHandCorrection(ChainId chain,
                                                            const HandCorrectionTexts& texts) {
  HandCorrection hand;
  hand.chain = chain;
  const std::pair<Pattern, std::pair<const std::string*, std::optional<double>*>> fields[] = {
      {Pattern::Red, {&texts.red, &hand.red}},
      {Pattern::Green, {&texts.green, &hand.green}},
      {Pattern::Purple, {&texts.purple, &hand.purple}}};
  for (const auto& [pattern, field] : fields) {
    const auto& [text, lanes] = field;
    if (text->empty() || (pattern == Pattern::Purple && !HasPurplePattern(chain)))
      continue;
    *lanes = ReadCorrectionLanes(*text);
    if (!*lanes)
      return pattern;
  }
  std::erase_if(hand_, [chain](const HandCorrection& h) { return h.chain == chain; });
  if (hand.red || hand.green || hand.purple)
    hand_.push_back(hand);
  Rebuild();
  return std::nullopt;
}

void CorrectionSetting::Clear() {
  knownFile_.clear();
  known_.clear();
  hand_.clear();
  Rebuild();
}

std::size_t CorrectionSetting::KnownMarksLeftOut() const {
  std::size_t leftOut = 0;
  for (const ChainCalibrationSummary& summary : calibration_.Summaries())
    leftOut += summary.leftOut.size();
  return leftOut;
}

HandCorrectionTexts CorrectionSetting::HandTexts(ChainId chain) const {
  HandCorrectionTexts texts;
  for (const HandCorrection& hand : hand_) {
    if (hand.chain != chain)
      continue;
    texts.red = hand.red ? SignedLanesText(*hand.red) : "";
    texts.green = hand.green ? SignedLanesText(*hand.green) : "";
    texts.purple = hand.purple ? SignedLanesText(*hand.purple) : "";
  }
  return texts;
}

void CorrectionSetting::Rebuild() {
  calibration_ = BuildCalibration(known_, hand_);
}

}  // namespace skerrit
