// Whether the calculation is ever confidently wrong on a logbook: each row
// converted three ways, without the known marks, with their calibration, and
// with the fixed errors left out exactly (the floor: a perfect calibration, a
// hand correction of nothing, so that its ellipse is for the reading error
// alone where the uncorrected readings' allows for the fixed errors),
// and per way what a user would be misled by: `ok` rows whose truth lies
// outside their 95 % ellipse or far off, slips missed or left `ok`, clean
// sets given a slip to check; beside the shares within 50 and 150 m and the
// cost of a row.
//
// Distances are metres; times seconds; shares are of the rows each count
// names.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/calculation.h"
#include "engine/calibration.h"
#include "logbook_rows.h"

namespace skerrit::logbook {

enum class Way { Without, Known, Floor };
inline constexpr std::array<Way, 3> kAllWays = {Way::Without, Way::Known, Way::Floor};
const char* WayName(Way way);  // "without", "known", "floor"

// The bands of the distance from a row's truth to the nearest known mark of
// its chain in which the ellipse's coverage is told: 0-5, 5-15, 15-30 and
// beyond 30 km, kilometres (each band's upper edge).
inline constexpr std::array<double, 3> kKnownBandEdgesKm = {5.0, 15.0, 30.0};
inline constexpr std::size_t kKnownBands = kKnownBandEdgesKm.size() + 1;
// "0-5", "5-15", "15-30", ">30".
const char* KnownBandName(std::size_t band);
// The band of `km` (kKnownBands - 1 beyond the last edge, and with no known mark).
std::size_t KnownBandOf(double km);

// A fix this near the truth is close, metres (kRightMetres: right).
inline constexpr double kCloseMetres = 50.0;
// An `ok` fix over kRightMetres off whose truth lies outside this many times
// its 95 % ellipse (and not at the other crossing it names) is confidently
// wrong: the ellipse's 5 % cannot explain it.
inline constexpr double kWrongEllipseScale = 2.0;

// What one way made of one row.
struct RowOutcome {
  CalculationStatus status = CalculationStatus::Error;
  bool fix = false;              // a position came back (ok or check)
  GeoPosition position;          // the fix
  double errorMetres = 0.0;      // fix to truth
  double semiMajorMetres = 0.0;  // of the fix's 95 % ellipse
  bool inside = false;           // the truth inside the 95 % ellipse
  bool insideTwice = false;      // inside it at kWrongEllipseScale times its axes
  // The other crossing named (two readings) lies within kRightMetres, or the
  // ellipse's semi-major axis if larger, of the truth.
  bool otherAtTruth = false;
  std::size_t slipsNamed = 0;
  std::size_t crossingsNamed = 0;  // other crossings of two readings named, to check
  // The position is the set's with a slip applied, and the first slip named
  // is the one written into the set.
  bool slipUndone = false;
  double seconds = 0.0;  // wall time of Calculate
};

// Where a row lies among the known marks, and whether the lane error the
// calibration states at its truth (Calibration::LaneErrorAt) holds the
// correction's error there: the correction plus the fixed error written into
// the row (its reading less the floor's, to the readings' two decimals), for
// each pattern the row holds but the slipped one.
struct AmongKnownMarks {
  double nearestKm = 0.0;  // the truth to the nearest known mark of its chain, km; infinite: none
  int corrected = 0;       // readings corrected by the known marks
  int held = 0;            // of them, the error within 1.96 times the lane error (none stated: 0)
};

// The rows of one logbook and each way's outcomes, in the rows' order.
struct HonestyRows {
  std::vector<LogbookRow> rows;
  std::array<std::vector<RowOutcome>, 3> outcomes;  // indexed by Way
  // Each row's place among the known marks, in the rows' order.
  std::vector<AmongKnownMarks> among;
  double buildSeconds = 0.0;  // of the calibration
};

// The logbook of `options` (its requests' ellipses for `laneSigma`, lanes)
// converted each way with the known marks of the options.
HonestyRows MeasureHonesty(const LogbookOptions& options, double laneSigma);

// The counts of one way over some rows.
struct HonestyTally {
  long rows = 0;          // measured: all but the left out
  long clean = 0;         // without a slip written
  long close = 0;         // clean, a fix within kCloseMetres
  long right = 0;         // clean, a fix within kRightMetres
  long ok = 0;            // status ok
  long okOutside = 0;     // ok, the truth outside the 95 % ellipse
  long okWrong = 0;       // ok, over kRightMetres off, outside twice the ellipse, other not at it
  long slipped = 0;       // sets of three with a slip written
  long undone = 0;        // slipped, the slip undone
  long slippedOkFar = 0;  // slipped, ok and over kRightMetres off
  long cleanThree = 0;    // clean sets of three, all three written
  long cleanFlagged = 0;  // clean sets of three, check with a slip named
  long leftOut = 0;       // slipped sets of which only two readings could be written
  long cleanTwo = 0;      // clean sets of two readings
  long twoNamed = 0;      // clean sets of two, check with another crossing named
  double seconds = 0.0;   // Calculate, all rows counted
  long calls = 0;
  // By band of the distance to the nearest known mark (KnownBandOf): ok
  // rows, and of them the truth inside the 95 % ellipse; the readings whose
  // lane error was checked (AmongKnownMarks), and of them those it held.
  std::array<long, kKnownBands> okInBand{};
  std::array<long, kKnownBands> okInsideInBand{};
  std::array<long, kKnownBands> correctedInBand{};
  std::array<long, kKnownBands> heldInBand{};

  void Add(const LogbookRow& row, const RowOutcome& outcome, const AmongKnownMarks& among);
  HonestyTally& operator+=(const HonestyTally& other);
};

HonestyTally TallyOf(const HonestyRows& measured, Way way,
                     const std::function<bool(const LogbookRow&)>& in);

// The table's legend and column heads.
void PrintHonestyHead(std::FILE* out);
// One line of the table: `label`, the way and its counts, the shares within
// 50 and 150 m set against `floor`'s.
void PrintHonestyLine(std::FILE* out, const std::string& label, Way way, const HonestyTally& tally,
                      const HonestyTally& floor);

// The coverage by distance from the nearest known mark: a legend and
// column heads, and one line of `tally`'s ok rows per band, each the rows
// and the share inside their 95 % ellipse; with `laneError` (the known way)
// also the share of the corrected readings whose lane error held.
void PrintBandsHead(std::FILE* out);
void PrintBandsLine(std::FILE* out, const std::string& label, Way way, const HonestyTally& tally);

// The table of one logbook: each way over all rows, then by set and by start;
// the coverage by distance from the nearest known mark; then up to
// `examples` rows of each fault, each way.
void PrintHonestyReport(std::FILE* out, const HonestyRows& measured, int examples);

}  // namespace skerrit::logbook
