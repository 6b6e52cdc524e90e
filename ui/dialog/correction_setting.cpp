/*
 * Takes known marks and hand corrections through one cycle: gather them, build a calibration, take
 * it into use. ReadKnownMarks and Build are static and touch no member, so they can run on another
 * thread; the methods that change the setting use no lock and belong on the thread that owns it.
 * The hand corrections behind the calibration in use are kept beside the current ones, and a
 * difference between the two means a build is pending. When known marks are loaded, the caller
 * then runs PendingBuild, Build and TakeBuild in that order.
 */
#include "ui/dialog/correction_setting.h"

#include <algorithm>

#include "datum/fixed_shift.h"
#include "engine/calibration_build.h"
#include "engine/units.h"
#include "marks/known_marks.h"
#include "marks/mark_file.h"
#include "text/correction_text.h"
#include "ui/dialog/background_read.h"
#include "ui/dialog/reason_words.h"

namespace skerrit {
namespace {

// The shift works in minutes, so degrees are multiplied first: 55.5 degrees goes in as 3330
// minutes.
std::optional<GeoPosition> FromWgs84Fixed(double latDegrees, double lonDegrees) {
  return datum::FixedShifted({latDegrees * kMinutesPerDegree, lonDegrees * kMinutesPerDegree},
                             datum::ShiftWay::FromWgs84);
}

// The same corrections of the same chains, in whatever order they were typed.
bool SameHand(const std::vector<HandCorrection>& one, const std::vector<HandCorrection>& other) {
  // Equal sizes and a one-way search are enough because SetHandCorrection keeps at most one
  // correction per chain. Lanes are compared exactly, and an unset pattern differs from one set to
  // 0.
  return one.size() == other.size() &&
         std::all_of(one.begin(), one.end(), [&other](const HandCorrection& a) {
           return std::any_of(other.begin(), other.end(), [&a](const HandCorrection& b) {
             return a.chain == b.chain && a.red == b.red && a.green == b.green &&
                    a.purple == b.purple;
           });
         });
}

}  // namespace

CorrectionSetting::LoadedKnownMarks CorrectionSetting::ReadKnownMarks(
    const std::string& path, std::vector<HandCorrection> hand, ReadProgress* progress) {
  LoadedKnownMarks loaded;
  loaded.path = path;
  const files::Result<marks::MarkFile> file = progress != nullptr
                                                  ? marks::ReadMarkFile(path, WatchOf(*progress))
                                                  : marks::ReadMarkFile(path);
  if (!file) {
    loaded.refused = Refusal{path + ": " + DanishReason(file.Why()), path + ": " + file.Reason()};
    return loaded;
  }
  if (progress != nullptr) {
    // The full count is stored before `read` is set, so a thread that sees `read` also finds the
    // final number of rows for its status text.
    progress->rows = static_cast<long>(file->rows.size());
    progress->read = true;
  }
  marks::KnownMarksRead read = marks::KnownMarksOf(*file, FromWgs84Fixed);
  if (read.refused) {
    // The field rules' warnings, in Danish for both.
    const std::string row =
        path + ":" + std::to_string(read.refused->line) + ": " + read.refused->reason;
    loaded.refused = Refusal{row, row};
    return loaded;
  }
  // A header alone, or a GPX without waypoints, would correct nothing.
  if (read.marks.empty()) {
    loaded.refused = Refusal{path + ": ingen kendte mærker", path + ": no known marks"};
    return loaded;
  }
  // Shared and const from here on: builds and the setting hold the same vector, and its address
  // later tells IsCurrent which load a build came from.
  loaded.build.marks = std::make_shared<const std::vector<KnownMark>>(std::move(read.marks));
  loaded.build.hand = std::move(hand);
  // After a stop the marks are still returned but the calibration stays null, which TakeKnownMarks
  // checks for.
  if (progress == nullptr || !progress->stop)
    Build(loaded.build);
  return loaded;
}

CorrectionSetting::CorrectionSetting()
    : known_(std::make_shared<const std::vector<KnownMark>>()),
      calibration_(std::make_shared<const Calibration>()) {}

bool CorrectionSetting::BuiltWithTheHandCorrections(const LoadedKnownMarks& loaded) const {
  return SameHand(loaded.build.hand, hand_);
}

std::optional<CorrectionSetting::Refusal> CorrectionSetting::TakeKnownMarks(
    LoadedKnownMarks loaded) {
  // Checked before any member is assigned, so a refusal leaves the marks and calibration in use as
  // they were.
  if (loaded.refused)
    return std::move(loaded.refused);
  // A read stopped before its build is built here: marks are never taken without theirs.
  if (loaded.build.calibration == nullptr)
    Build(loaded.build);
  knownFile_ = std::move(loaded.path);
  known_ = std::move(loaded.build.marks);
  calibration_ = std::move(loaded.build.calibration);
  // Records the hand corrections used by this build, not the present ones; if the user changed
  // them during the read, BuildPending turns true.
  builtHand_ = std::move(loaded.build.hand);
  return std::nullopt;
}

std::optional<CorrectionSetting::Refusal> CorrectionSetting::LoadKnownMarks(
    const std::string& path) {
  return TakeKnownMarks(ReadKnownMarks(path, hand_));
}

bool CorrectionSetting::BuildPending() const {
  return !SameHand(builtHand_, hand_);
}

CorrectionSetting::CalibrationBuild CorrectionSetting::PendingBuild() const {
  // The marks are shared and the hand corrections copied, so later typing cannot alter a build
  // under way.
  return {known_, hand_, nullptr};
}

void CorrectionSetting::Build(CalibrationBuild& build) {
  // Works on `build` alone; its marks must not be null.
  build.calibration =
      std::make_shared<const Calibration>(BuildCalibration(*build.marks, build.hand));
}

bool CorrectionSetting::IsCurrent(const CalibrationBuild& build) const {
  // Marks are compared by pointer, not by content: loading the same file again makes a new vector,
  // and a build begun before that is no longer current.
  return build.marks == known_ && SameHand(build.hand, hand_);
}

bool CorrectionSetting::TakeBuild(CalibrationBuild build) {
  if (!IsCurrent(build) || build.calibration == nullptr)
    return false;
  calibration_ = std::move(build.calibration);
  builtHand_ = std::move(build.hand);
  return true;
}

std::optional<Pattern> CorrectionSetting::SetHandCorrection(ChainId chain,
                                                            const HandCorrectionTexts& texts) {
  // Filled apart from `hand_`, so a text refused halfway leaves the earlier correction untouched.
  HandCorrection hand;
  hand.chain = chain;
  const std::pair<Pattern, std::pair<const std::string*, std::optional<double>*>> fields[] = {
      {Pattern::Red, {&texts.red, &hand.red}},
      {Pattern::Green, {&texts.green, &hand.green}},
      {Pattern::Purple, {&texts.purple, &hand.purple}}};
  for (const auto& [pattern, field] : fields) {
    const auto& [text, lanes] = field;
    // A purple text for a chain without that pattern is passed over unread, so even an unreadable
    // one there is not refused.
    if (text->empty() || (pattern == Pattern::Purple && !HasPurplePattern(chain)))
      continue;
    *lanes = ReadCorrectionLanes(*text);
    if (!*lanes)
      return pattern;
  }
  // Erasing first keeps one entry per chain, and three empty texts simply remove it. A lane value
  // of 0 still counts as set and is stored.
  std::erase_if(hand_, [chain](const HandCorrection& h) { return h.chain == chain; });
  if (hand.red || hand.green || hand.purple)
    hand_.push_back(hand);
  if (known_->empty())
    Rebuild();
  return std::nullopt;
}

void CorrectionSetting::Clear() {
  knownFile_.clear();
  // A new empty vector rather than null keeps the pointer usable, and its new address makes
  // TakeBuild turn down builds begun before the clearing.
  known_ = std::make_shared<const std::vector<KnownMark>>();
  hand_.clear();
  Rebuild();
}

std::size_t CorrectionSetting::KnownMarksLeftOut() const {
  std::size_t leftOut = 0;
  // Summed over the chains' summaries of the calibration in use, so while a build is pending the
  // number still belongs to the earlier one.
  for (const ChainCalibrationSummary& summary : calibration_->Summaries())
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

// Builds on the caller's thread; both callers get here only with no known marks, which keeps it
// short.
void CorrectionSetting::Rebuild() {
  calibration_ = std::make_shared<const Calibration>(BuildCalibration(*known_, hand_));
  builtHand_ = hand_;
}

std::string KnownMarksReadingText(long rows, bool read) {
  const std::string count = std::to_string(rows);
  // `rows` is the final count once `read` is set, and a running one before that.
  if (read)
    return "Beregner korrektionen af " + count + " kendte mærker …";
  return "Læser kendte mærker … (" + count + ")";
}

std::string KnownMarksTakenText(std::string_view file, std::size_t read, std::size_t leftOut,
                                bool resultBefore) {
  const std::string counts =
      std::to_string(read) + " læst, " + std::to_string(leftOut) + " udeladt";
  if (resultBefore)
    return "Udregn igen: " + std::string(file) + " i brug, " + counts;
  return "Kendte mærker i brug: " + std::string(file) + ", " + counts;
}

}  // namespace skerrit
