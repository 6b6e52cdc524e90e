// What corrects the dialog's readings for the fixed errors: the known marks
// of one file and, per chain, a hand correction typed from a correction
// sheet, built into one calibration (engine/calibration.h). Nothing of it is
// stored: it lasts as long as the dialog.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calibration.h"
#include "engine/chain.h"
#include "engine/pattern.h"

namespace skerrit {

struct ReadProgress;

// The texts of a hand correction, lanes as ReadCorrectionLanes reads them;
// an empty text corrects nothing.
struct HandCorrectionTexts {
  std::string red, green, purple;
};

class CorrectionSetting {
 public:
  // Why a file of known marks was refused, after its name and the line of
  // the row refused ("known.csv:7: lat: Position skal være imellem 40:00.00
  // og 70:00.00"): in the windows' Danish ("known.csv: kan ikke åbnes: …")
  // and in the command line's English ("known.csv: cannot open: …").
  struct Refusal {
    std::string danish, english;
  };

  // Known marks built with hand corrections into a calibration, apart from
  // the setting: taken from it by PendingBuild, or read by ReadKnownMarks,
  // built on a thread of their own (Build) and handed back to TakeBuild or
  // TakeKnownMarks.
  struct CalibrationBuild {
    std::shared_ptr<const std::vector<KnownMark>> marks;  // never null
    std::vector<HandCorrection> hand;
    std::shared_ptr<const Calibration> calibration;  // null until built
  };

  // The known marks of a file read and built into a calibration, for
  // TakeKnownMarks; or why the file was refused.
  struct LoadedKnownMarks {
    std::optional<Refusal> refused;
    std::string path;
    CalibrationBuild build;
  };

  CorrectionSetting();

  // Reads the known marks of `path` (a CSV or GPX file of marks; a GPS's
  // WGS84 columns by the dialog's fixed shift) and builds them with `hand`
  // into a calibration; a file without a single mark is refused ("known.csv:
  // ingen kendte mærker"). Changes nothing: for a thread of its own, whose
  // `progress` (may be null) it counts the rows into and whose stop it heeds
  // (the calibration is then not built).
  static LoadedKnownMarks ReadKnownMarks(const std::string& path, std::vector<HandCorrection> hand,
                                         ReadProgress* progress = nullptr);
  // Whether `loaded` was built with this setting's hand corrections.
  bool BuiltWithTheHandCorrections(const LoadedKnownMarks& loaded) const;
  // Takes what ReadKnownMarks read in place of any known marks before, with
  // its calibration; when the hand corrections have changed since it was
  // built, a build is pending after. A refused file changes nothing; its
  // reason is returned.
  std::optional<Refusal> TakeKnownMarks(LoadedKnownMarks loaded);
  // Reads and takes the known marks of `path` on the caller's thread, built
  // with the hand corrections.
  std::optional<Refusal> LoadKnownMarks(const std::string& path);

  // The hand correction of `chain` from typed texts, in place of any before:
  // none when all three are empty. The pattern of the first text refused
  // (red, green, purple in turn; purple only where the chain has it), and
  // nothing changed, or none when all passed. Without known marks the
  // calibration is built again at once (the hand corrections alone, no
  // work); with them the calibration before stays in use and a build is
  // pending.
  std::optional<Pattern> SetHandCorrection(ChainId chain, const HandCorrectionTexts& texts);

  // Whether the calibration in use was built with other hand corrections
  // than these: PendingBuild is to be built and taken.
  bool BuildPending() const;
  // The known marks and the hand corrections as they are now, to build.
  CalibrationBuild PendingBuild() const;
  // Builds `build` (BuildCalibration), for a thread of its own.
  static void Build(CalibrationBuild& build);
  // Whether `build` is of this setting's known marks and hand corrections as
  // they are now, built or not.
  bool IsCurrent(const CalibrationBuild& build) const;
  // Takes a finished build into use when it is current; one that a later
  // change, or other known marks, have overtaken changes nothing and gives
  // false.
  bool TakeBuild(CalibrationBuild build);

  // "Fjern": no known marks and no hand corrections.
  void Clear();

  // Whether anything corrects any chain.
  bool Any() const { return !knownFile_.empty() || !hand_.empty(); }
  // The calibration in use: its known marks built with the hand corrections
  // as they were at its build, a whole value, shared so that the picture and
  // a copy of the setting take it without copying.
  const Calibration& Current() const { return *calibration_; }
  const std::shared_ptr<const Calibration>& Shared() const { return calibration_; }

  // The file the known marks came from, empty for none; how many rows it
  // gave and how many of them the calibration left out.
  const std::string& KnownFile() const { return knownFile_; }
  std::size_t KnownMarkCount() const { return known_->size(); }
  std::size_t KnownMarksLeftOut() const;

  // The hand correction of `chain` as texts (SignedLanesText), empty where none.
  HandCorrectionTexts HandTexts(ChainId chain) const;
  const std::vector<HandCorrection>& HandCorrections() const { return hand_; }

 private:
  void Rebuild();

  std::string knownFile_;
  std::shared_ptr<const std::vector<KnownMark>> known_;  // never null
  std::vector<HandCorrection> hand_;                     // as typed
  std::shared_ptr<const Calibration> calibration_;       // never null
  std::vector<HandCorrection> builtHand_;                // what calibration_ was built with
};

// What the status line says while known marks are read: "Læser kendte mærker
// … (1200)", `rows` the rows read so far; once the file is `read`, that the
// correction is being built of them.
std::string KnownMarksReadingText(long rows, bool read);

// What the status line says once the known marks of `file` (its name as
// shown) are in use, short enough for one line: "Kendte mærker i brug:
// known.csv, 10 læst, 0 udeladt", `read` the marks read and `leftOut` those
// of them left out; `resultBefore`: a result shown was computed without them,
// and "&Udregn" is to be pressed again for them, "Udregn igen: known.csv i
// brug, 10 læst, 0 udeladt".
std::string KnownMarksTakenText(std::string_view file, std::size_t read, std::size_t leftOut,
                                bool resultBefore);

}  // namespace skerrit
