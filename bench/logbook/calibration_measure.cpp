/*
 * Measures how much a calibration built from known marks improves the fixes of a logbook's rows.
 * The calibration is built once and summarised by chain, then each row is calculated three ways:
 * from its own request, from a copy that points to the calibration, and from its floor request.
 * The outcomes gather in tallies by chain, by set and overall, which are printed once the last row
 * is in. Last, the known marks alone are used to compare ways of interpolating by their
 * leave-one-out error.
 */
#include "calibration_measure.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/calculation.h"
#include "engine/calibration_build.h"
#include "engine/calibration_report.h"
#include "engine/geometry.h"
#include "engine/units.h"
#include "inverse_distance.h"
#include "logbook_tally.h"
#include "text/correction_text.h"
#include "text/reading_text.h"

namespace skerrit::logbook {
namespace {

constexpr double kWithinMetres = 50.0;
constexpr std::size_t kExamples = 5;  // rows shown of each fault
constexpr double kRightWithinMetres = 150.0;
// Sets the order in which chains are printed. The ids also index arrays of four elements below, so
// each must stay under 4.
const ChainId kChains[] = {Chain7B, Chain10B, Chain0A, Chain9B};

// One way of converting the rows, tallied for one chain or all.
struct Tally {
  // rows counts every row added, while fixes counts only slip-free rows that gave a position. The
  // other three are parts of fixes.
  std::size_t rows = 0, fixes = 0, within = 0, right = 0, inside = 0;
  std::size_t slipFree = 0, slipFreeFlagged = 0;
  std::size_t slipped = 0, slipUndone = 0;
  std::vector<double> errors;
  double seconds = 0.0;

  void Add(const LogbookRow& row, const CalculationResult& result, double took) {
    ++rows;
    seconds += took;
    const CalculationStatus status = StatusOf(result);
    if (row.slip) {
      ++slipped;
      // A slip counts as undone only if the result was corrected and its first slip agrees in
      // pattern, kind and excess; a match further down the list does not count. The test for an
      // empty list must come before slips[0] is read.
      slipUndone += result.corrected && !result.slips.empty() &&
                            result.slips[0].pattern == row.slip->pattern &&
                            result.slips[0].kind == row.slip->kind &&
                            result.slips[0].excess == row.slip->excess
                        ? 1u
                        : 0u;
    } else {
      ++slipFree;
      slipFreeFlagged += status == CalculationStatus::Check ? 1u : 0u;
    }
    // Slipped rows and errors stay out of the accuracy figures but are already counted above, so
    // slipFree can be larger than fixes.
    if (status == CalculationStatus::Error || row.slip)
      return;
    ++fixes;
    const double metres = DistanceMetres(result.position, row.truth);
    errors.push_back(metres);
    // The two limits overlap: a fix 40 m off counts in both, one 120 m off only in right.
    within += metres <= kWithinMetres ? 1u : 0u;
    right += metres <= kRightWithinMetres ? 1u : 0u;
    // A fix without an ellipse counts as not inside, yet remains in the share's divisor.
    inside +=
        result.ellipse && TruthInEllipse(*result.ellipse, result.position, row.truth) ? 1u : 0u;
  }
  double Share(std::size_t n) const {
    return fixes > 0 ? 100.0 * static_cast<double>(n) / static_cast<double>(fixes) : 0.0;
  }
  // Sorts errors in place, which is why neither this method nor PrintTally's parameter is const.
  // An even count takes the mean of the middle two: 10, 20, 40 and 80 m give 30 m.
  double Median() {
    if (errors.empty())
      return 0.0;
    std::sort(errors.begin(), errors.end());
    const std::size_t n = errors.size();
    return n % 2 == 1 ? errors[n / 2] : 0.5 * (errors[n / 2 - 1] + errors[n / 2]);
  }
};

struct Ways {
  Tally uncalibrated, calibrated, floor;
};

void PrintTally(std::FILE* out, const char* chain, const char* way, Tally& t) {
  std::fprintf(out,
               "  %-4s %-12s %6zu fixes  within 50 m %5.1f %%  within 150 m %5.1f %%  median "
               "%6.1f m  95 %% ellipse holds %5.1f %%  slip-free flagged %zu of %zu",
               chain, way, t.fixes, t.Share(t.within), t.Share(t.right), t.Median(),
               t.Share(t.inside), t.slipFreeFlagged, t.slipFree);
  if (t.slipped > 0)
    std::fprintf(out, "  slips undone %zu of %zu", t.slipUndone, t.slipped);
  // The time is averaged over all rows, slipped and failed ones included.
  std::fprintf(out, "  %.1f us/row\n",
               t.rows > 0 ? 1e6 * t.seconds / static_cast<double>(t.rows) : 0.0);
}

double Timed(const CalculationRequest& request, CalculationResult& result) {
  const auto begin = std::chrono::steady_clock::now();
  result = Calculate(request);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void PrintInterpolations(std::FILE* out, const std::vector<KnownMark>& known) {
  struct Tried {
    std::string name;
    Interpolation how;
  };
  std::vector<Tried> tried;
  // Fixed widths, passed on in metres. The label casts to int, so a width with a fraction of a
  // kilometre would be shown cut short.
  for (double km : {6.0, 9.0, 13.0, 19.0, 28.0, 40.0})
    tried.push_back({"plane, " + std::to_string(static_cast<int>(km)) + " km",
                     {km * kMetresPerKilometre, false, 0}});
  tried.push_back({"plane, width chosen", {0.0, true, 0}});
  // This label describes the default Interpolation by hand and must be changed along with it.
  tried.push_back({"plane, chosen, 4th", Interpolation{}});
  std::fprintf(out,
               "Leave-one-out error of the known marks, lanes RMS over patterns (before: "
               "uncorrected)\n");
  // The marks left out do not depend on the interpolation: the inverse
  // distance is measured on the same used marks.
  {
    const Calibration calibration = BuildCalibration(known, {});
    // The clock starts after the build, so this time covers only the measuring, whereas the rows
    // further down give the time of a build.
    const auto begin = std::chrono::steady_clock::now();
    std::fprintf(out, "  %-22s", "inverse distance");
    double sum = 0.0;
    std::size_t n = 0;
    for (const ChainCalibrationSummary& s : calibration.Summaries()) {
      const double after = InverseDistanceLeaveOneOutLanes(calibration, s.chain);
      std::fprintf(out, "  %s %.4f (before %.3f)", std::string(ChainName(s.chain)).c_str(), after,
                   s.lanesBefore);
      // The total is the root mean square over chains, each weighing the same however many marks
      // it has: 0.03 and 0.04 lane give 0.0354.
      sum += after * after;
      ++n;
    }
    const double ms =
        1e3 * std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::fprintf(out, "  all %.4f  measured in %.1f ms\n",
                 n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0, ms);
  }
  for (const Tried& t : tried) {
    const auto begin = std::chrono::steady_clock::now();
    const Calibration calibration = BuildCalibration(known, {}, t.how);
    const double ms =
        1e3 * std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::fprintf(out, "  %-22s", t.name.c_str());
    double sum = 0.0;
    std::size_t n = 0;
    for (const ChainCalibrationSummary& s : calibration.Summaries()) {
      std::fprintf(out, "  %s %.4f (before %.3f)", std::string(ChainName(s.chain)).c_str(),
                   s.lanesAfter, s.lanesBefore);
      sum += s.lanesAfter * s.lanesAfter;
      ++n;
    }
    std::fprintf(out, "  all %.4f  built in %.1f ms\n",
                 n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0, ms);
  }
}

}  // namespace

void PrintCalibrationReport(std::FILE* out, const std::vector<LogbookRow>& rows,
                            const std::vector<KnownMark>& known,
                            const Interpolation& interpolation) {
  const auto begin = std::chrono::steady_clock::now();
  const Calibration calibration = BuildCalibration(known, {}, interpolation);
  const double buildMs =
      1e3 * std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::fprintf(out, "Calibration of %zu known marks built in %.1f ms\n", known.size(), buildMs);
  for (const ChainCalibrationSummary& s : calibration.Summaries()) {
    const CalibrationMetres metres = LeaveOneOutMetres(calibration, s.chain);
    std::fprintf(out,
                 "  %-4s used %zu, left out %zu; leave-one-out %.3f -> %.3f lane, %.1f -> %.1f m "
                 "RMS\n",
                 std::string(ChainName(s.chain)).c_str(), s.used, s.leftOut.size(), s.lanesBefore,
                 s.lanesAfter, metres.before, metres.after);
    std::size_t slipsLeftOut = 0, othersLeftOut = 0;
    for (const LeftOutMark& m : s.leftOut) {
      // A slipped known mark is recognised only by this part of its name.
      const bool slipped = m.mark.name.find("-slipped") != std::string::npos;
      ++(slipped ? slipsLeftOut : othersLeftOut);
      if (!slipped)
        std::fprintf(out, "       left out without a slip %s: %s\n", m.mark.name.c_str(),
                     LeftOutReasonText(m).c_str());
    }
    std::size_t slipsUsed = 0;
    // UsedMarks spans the chains, hence the test of the mark's own chain.
    for (const KnownMark& m : calibration.UsedMarks())
      slipsUsed += m.chain == s.chain && m.name.find("-slipped") != std::string::npos ? 1u : 0u;
    if (slipsLeftOut + slipsUsed > 0)
      std::fprintf(out, "       slipped known marks left out %zu, used %zu\n", slipsLeftOut,
                   slipsUsed);
  }

  std::size_t newlyFlagged[4] = {0, 0, 0, 0};
  Ways all, three, two;
  Ways byChain[4];
  for (const LogbookRow& row : rows) {
    // Despite its name, chain is the tally of the row's set; a set other than Three goes to two.
    Ways& chain = row.set == SetKind::Three ? three : two;
    Ways& ofChain = byChain[row.chain];
    CalculationResult result;
    double took = Timed(row.request, result);
    chain.uncalibrated.Add(row, result, took);
    ofChain.uncalibrated.Add(row, result, took);
    all.uncalibrated.Add(row, result, took);
    // The row's request is copied so that it stays uncalibrated for the second run below. The copy
    // holds only a pointer, so calibration must outlive the call.
    CalculationRequest calibrated = row.request;
    calibrated.calibration = &calibration;
    took = Timed(calibrated, result);
    chain.calibrated.Add(row, result, took);
    ofChain.calibrated.Add(row, result, took);
    all.calibrated.Add(row, result, took);
    // Here result still holds the calibrated outcome, so this check must come before the floor run
    // overwrites it.
    if (!row.slip && StatusOf(result) == CalculationStatus::Check) {
      CalculationResult plain;
      // The uncalibrated outcome is already overwritten, so it is calculated again, with its time
      // left out of the tallies.
      Timed(row.request, plain);
      // The count goes on after the printing stops: with 8 such rows on a chain, 5 are shown and
      // the summary says 8.
      if (StatusOf(plain) != CalculationStatus::Check && ++newlyFlagged[row.chain] <= kExamples) {
        std::fprintf(out,
                     "  flagged calibrated only: %s %s %s %s start %s, %zu slips%s%s, %.0f m off\n",
                     std::string(ChainName(row.chain)).c_str(),
                     ReadingText(row.request.readings.red, Pattern::Red).c_str(),
                     ReadingText(row.request.readings.green, Pattern::Green).c_str(),
                     ReadingText(row.request.readings.purple, Pattern::Purple).c_str(),
                     StartKindName(row.startKind), result.slips.size(),
                     result.corrected ? ", corrected" : "",
                     result.outsideCoverage ? ", outside coverage" : "",
                     DistanceMetres(result.position, row.truth));
      }
    }
    took = Timed(row.floorRequest, result);
    chain.floor.Add(row, result, took);
    ofChain.floor.Add(row, result, took);
    all.floor.Add(row, result, took);
  }
  std::fprintf(out,
               "Rows without a slip: uncalibrated, calibrated, and the floor (the fixed errors "
               "left out exactly)\n");
  const auto print = [&](const char* name, Ways& w) {
    PrintTally(out, name, "uncalibrated", w.uncalibrated);
    PrintTally(out, name, "calibrated", w.calibrated);
    PrintTally(out, name, "floor", w.floor);
    // A ratio of 1 means that the calibration does as well as the floor; 72 % against 80 % gives
    // 0.900.
    std::fprintf(out, "  %-4s calibrated / floor: within 50 m %.3f, within 150 m %.3f\n", name,
                 w.calibrated.Share(w.calibrated.within) / w.floor.Share(w.floor.within),
                 w.calibrated.Share(w.calibrated.right) / w.floor.Share(w.floor.right));
  };
  for (ChainId id : kChains)
    if (byChain[id].uncalibrated.rows > 0)
      print(std::string(ChainName(id)).c_str(), byChain[id]);
  std::fprintf(out, "Slip-free rows flagged calibrated but not uncalibrated:");
  for (ChainId id : kChains)
    std::fprintf(out, " %s %zu", std::string(ChainName(id)).c_str(), newlyFlagged[id]);
  std::fprintf(out, "\n");
  print("3", three);
  print("2", two);
  print("all", all);
  PrintInterpolations(out, known);
}

}  // namespace skerrit::logbook
