// What became of each row of a logbook, and the report of it all: slips
// repaired or missed, clean sets marked, the promises of two readings, the
// honesty of the stated ellipse and the cost of a row.
//
// Distances are metres unless a name says kilometres; times are seconds.
#pragma once

#include <cstdio>
#include <optional>
#include <vector>

#include "engine/calculation.h"
#include "logbook_rows.h"

namespace skerrit::logbook {

// A fix this near the truth is right, metres.
inline constexpr double kRightMetres = 150.0;

// Crossing-angle bands of the coverage, degrees: below 5, 5 to 10, above 10.
inline constexpr double kFlatBandDegrees = 5.0;
inline constexpr double kLowBandDegrees = 10.0;

struct RowVerdict {
  CalculationStatus status = CalculationStatus::Error;
  bool fix = false;              // a position came back (ok or check)
  double errorMetres = 0.0;      // fix to truth
  bool truthInEllipse = false;   // inside the stated 95 % ellipse
  double crossingDegrees = 0.0;  // of the fix's ellipse
  double semiMajorMetres = 0.0;  // of the fix's ellipse
  GeoPosition position;          // the fix
  // The fix is the crossing of its pair's lines that lies nearest the truth
  // (CrossingNear from the truth), not another crossing of them.
  bool atTruthsCrossing = false;
  std::size_t candidates = 0;  // slips named
  bool corrected = false;
  // A corrected fix whose one slip is the one written into the set: undone,
  // whatever the fixed errors make of the position.
  bool slipUndone = false;
  double seconds = 0.0;  // wall time of Calculate
  // Two readings, an ok fix farther than kRightMetres from the truth, the
  // truth outside the ellipse and not the other crossing named; and of those
  // the fixes at another crossing than the truth's (atTruthsCrossing false),
  // where the ellipse's 5 % cannot be the reason.
  bool wrongUnexplained = false;
  bool elsewhereUnnamed = false;
  bool farFromStartUnsaid = false;     // over kFarFixKm from its start, no distance said
  bool secondCrossingNoStart = false;  // no start, and another crossing in the marks' area
  bool otherUnnamed = false;  // a start, and the nearest other crossing within reach not named
  std::optional<GeoPosition> walkedOther;  // that crossing, as the walk along the lines found it
  std::optional<GeoPosition> namedOther;   // the other crossing the result named
};

// Converts the row and judges the result (a second crossing without a start
// is sought where the options put the marks).
// Whether `truth` lies inside the 95 % ellipse about `fix`, its axes `scale`
// times as long (a flat ellipse holds only what lies on its major axis).
bool TruthInEllipse(const ErrorEllipse& ellipse, GeoPosition fix, GeoPosition truth,
                    double scale = 1.0);

RowVerdict Judge(const LogbookRow& row, const LogbookOptions& options);

// The report of all rows (with their verdicts, in the same order) to `out`,
// with up to `examples` rows of each fault after its table.
void PrintReport(std::FILE* out, const std::vector<LogbookRow>& rows,
                 const std::vector<RowVerdict>& verdicts, int examples);

}  // namespace skerrit::logbook
