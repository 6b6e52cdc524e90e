/*
 * Turns the file of known marks and the hand corrections into one calibration and reports, chain
 * by chain, what became of the marks. PrepareCalibration reads the file, has its positions shifted
 * to the chains' datum, builds the calibration from marks and corrections together, and only then
 * writes the summaries. The marks read, their line numbers and the flags in `named` are parallel
 * vectors, which lead a left-out mark back to its line. A failure is reported here before nothing
 * is returned, so the caller has no message to add.
 */
#include "convert/calibration_setup.h"

#include <algorithm>

#include "csv/input_source.h"
#include "engine/calibration_build.h"
#include "engine/calibration_report.h"
#include "engine/chain.h"
#include "marks/known_marks.h"
#include "marks/mark_file.h"
#include "text/correction_text.h"
#include "text/decimal.h"

namespace skerrit::convert {
namespace {

// Lane errors are shown to hundredths of a lane; the metres beside them are rounded to whole
// metres.
constexpr int kLaneDecimals = 2;

void Report(std::FILE* errors, const std::string& where, const std::string& what) {
  const std::string line = "skerrit-convert: " + where + ": " + what + "\n";
  std::fputs(line.c_str(), errors);
}

// The fields are compared exactly, with no tolerance: a mark whose values had been rounded or
// recomputed on the way would not be found again, and the report would lose its line number.
bool SameMark(const KnownMark& a, const KnownMark& b) {
  return a.chain == b.chain && a.position.latMinutes == b.position.latMinutes &&
         a.position.lonMinutes == b.position.lonMinutes && a.red == b.red && a.green == b.green &&
         a.purple == b.purple && a.name == b.name;
}

// The line of the file that gave a left-out mark: the first of the same mark
// not yet named.
long LineOf(const KnownMark& mark, const marks::KnownMarksRead& read,
            const std::vector<long>& lines, std::vector<bool>& named) {
  for (std::size_t i = 0; i < read.marks.size(); ++i) {
    if (!named[i] && SameMark(read.marks[i], mark)) {
      named[i] = true;
      return lines[i];
    }
  }
  // SummaryText takes 0 as no line found and falls back on the mark's name.
  return 0;
}

// A pattern is passed over when it has no value, not when its value is zero: a given zero is still
// written.
std::string HandCorrectionText(const HandCorrection& hand) {
  std::string text;
  const auto add = [&text](std::string_view word, const std::optional<double>& lanes) {
    if (!lanes)
      return;
    text += text.empty() ? "" : ", ";
    text += word;
    text += ' ';
    text += SignedLanesText(*lanes);
  };
  add("red", hand.red);
  add("green", hand.green);
  add("purple", hand.purple);
  return text;
}

// Joins up to two parts with a semicolon: what the known marks gave, and the hand correction.
// Through LineOf it also sets flags in `named`, so a second call for the same summary would no
// longer find its lines.
std::string SummaryText(const ChainCalibrationSummary& summary, const Calibration& calibration,
                        const marks::KnownMarksRead& read, const std::vector<long>& lines,
                        std::vector<bool>& named, const std::vector<HandCorrection>& hand) {
  std::string text;
  if (summary.used > 0 || !summary.leftOut.empty()) {
    text = std::to_string(summary.used) + " known marks used, " +
           std::to_string(summary.leftOut.size()) + " left out";
    std::string leftOut;
    for (const LeftOutMark& left : summary.leftOut) {
      leftOut += leftOut.empty() ? " (" : "; ";
      const long line = LineOf(left.mark, read, lines, named);
      leftOut += line > 0 ? "line " + std::to_string(line) : left.mark.name;
      leftOut += ": " + LeftOutReasonText(left);
    }
    text += leftOut.empty() ? "" : leftOut + ")";
    // The leave-one-out errors are asked for only when at least one mark was used.
    if (summary.used == 0) {
      text += "; no usable known mark: uncorrected";
    } else {
      const CalibrationMetres metres = LeaveOneOutMetres(calibration, summary.chain);
      text += "; leave-one-out error " + FormatFixed(summary.lanesBefore, kLaneDecimals) +
              " lane, " + FormatFixed(metres.before, 0) + " m before, " +
              FormatFixed(summary.lanesAfter, kLaneDecimals) + " lane, " +
              FormatFixed(metres.after, 0) + " m after";
      // Which interpolation corrects the chain: the smooth fit, unnamed, or
      // kriging, whose leave-one-out error was the less.
      if (summary.kriged)
        text += ", by kriging";
    }
  }
  if (summary.handCorrection) {
    // Searched from the back, so that of two corrections for one chain the later would be shown.
    // The command line accepts one per chain, so there the direction makes no difference.
    const auto found = std::find_if(hand.rbegin(), hand.rend(), [&](const HandCorrection& h) {
      return h.chain == summary.chain;
    });
    text += text.empty() ? "" : "; ";
    text +=
        "hand correction " + (found == hand.rend() ? std::string() : HandCorrectionText(*found));
    if (summary.used > 0)
      text += " where no known mark is within " + FormatFixed(kCalibrationReachMetres / 1000.0, 0) +
              " km";
  }
  return text;
}

}  // namespace

std::optional<RunCalibration> PrepareCalibration(const std::string& knownFile,
                                                 const std::vector<HandCorrection>& hand,
                                                 datum::DatumShift shift, std::FILE* errors) {
  RunCalibration run;
  marks::KnownMarksRead read;
  std::vector<long> lines;
  // With no file name, `read` and `lines` stay empty and knownIsFile stays false; the calibration
  // then rests on `hand` alone.
  if (!knownFile.empty()) {
    const std::string knownName = csv::InputDisplayName(knownFile);
    const files::Result<marks::MarkFile> file = marks::ReadMarkFile(knownFile);
    if (!file) {
      Report(errors, knownName, file.Reason());
      return std::nullopt;
    }
    // A header alone, or a GPX without waypoints, would correct nothing.
    if (file->rows.empty()) {
      Report(errors, knownName, "no known marks");
      return std::nullopt;
    }
    // Device and inode identify the file itself, so the same file can be recognised under another
    // path or through a link.
    run.knownIsFile = file->regularFile;
    run.knownDevice = file->device;
    run.knownInode = file->inode;
    read = marks::KnownMarksOf(*file, [shift](double latDegrees, double lonDegrees) {
      return datum::FromWgs84({latDegrees, lonDegrees}, shift);
    });
    if (read.refused) {
      Report(errors, knownName + ":" + std::to_string(read.refused->line), read.refused->reason);
      return std::nullopt;
    }
    // The rows became marks one for one, in order.
    for (const marks::MarkRow& row : file->rows)
      lines.push_back(row.line);
  }
  run.calibration = BuildCalibration(read.marks, hand);
  const Calibration& calibration = run.calibration;
  const std::string knownName = csv::InputDisplayName(knownFile);
  std::vector<bool> named(read.marks.size(), false);
  for (const ChainCalibrationSummary& summary : calibration.Summaries()) {
    // A chain with neither used nor left-out marks has its line from a hand correction, so the
    // line is headed by the option and not by the file.
    const bool byHandOnly = summary.used == 0 && summary.leftOut.empty();
    Report(errors,
           (byHandOnly ? std::string("--correction") : knownName) + ": " +
               std::string(ChainName(summary.chain)),
           SummaryText(summary, calibration, read, lines, named, hand));
  }
  return run;
}

}  // namespace skerrit::convert
