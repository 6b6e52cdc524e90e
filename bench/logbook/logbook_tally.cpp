/*
 * Judges logbook rows one at a time against the true position each carries, then sums the verdicts
 * into tables on a stream. Judge times a single Calculate call and copies what the report needs
 * into a RowVerdict; for an ok fix from two readings it goes on to JudgeTwoReadings, which walks
 * the lines for crossings the result may not have named. PrintReport makes no further calculation:
 * it pairs rows and verdicts by index, so both vectors must have the same length and order. Table
 * columns are independent tests, so one row may count in several of them or in none.
 */
#include "logbook_tally.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>

#include "crossing_trace.h"
#include "engine/geometry.h"
#include "engine/prepared_chain.h"
#include "engine/units.h"
#include "text/angle_text.h"

namespace skerrit::logbook {
namespace {

// Positions hold minutes of arc while the ellipsoid functions take radians: 3,420 minutes is 57
// degrees, about 0.995 rad.
constexpr double kRadiansPerMinute = kDegreesPerMinute * kRadiansPerDegree;
// A named other crossing this near a crossing the walk found is that one,
// kilometres: the walk places a crossing to within a step.
constexpr double kNamedCrossingKm = 2.0;
// For a row with a start, a crossing farther than this from the fix, kilometres, counts only if it
// lies nearer the start than the fix does.
constexpr double kOtherCrossingReachKm = 100.0;
// Two fixes of the same lines this near are one, metres: far more than the
// settling of a fix, far less than two crossings lie apart.
constexpr double kSameFixMetres = 20.0;

// The first two are the distance resolved along the azimuth, so their hypotenuse equals the third
// up to rounding.
struct Offset {
  double east;   // metres
  double north;  // metres
  double metres;
};

// The azimuth is taken at `from`, clockwise from north, hence sine for east and cosine for north:
// 100 m at 30 degrees gives 50 m east and 86.6 m north. Swapping the arguments turns the
// components round, so an ellipse test must pass the ellipse's centre first.
Offset OffsetBetween(GeoPosition from, GeoPosition to) {
  const double lat1 = from.latMinutes * kRadiansPerMinute,
               lon1 = from.lonMinutes * kRadiansPerMinute;
  const double lat2 = to.latMinutes * kRadiansPerMinute, lon2 = to.lonMinutes * kRadiansPerMinute;
  const double metres = EllipsoidDistance(lat1, lon1, lat2, lon2);
  const double azimuth = SectionAzimuth(lat1, lon1, lat2, lon2);
  return {metres * std::sin(azimuth), metres * std::cos(azimuth), metres};
}

double KmBetween(GeoPosition a, GeoPosition b) {
  return OffsetBetween(a, b).metres / kMetresPerKilometre;
}

// Turns the offset into the ellipse's own axes and applies the standard ellipse equation; a point
// on the rim is inside. With axes of 400 m and 100 m and the major axis due east, 300 m east gives
// 0.75 squared, about 0.56, inside; 300 m north gives 3 squared, 9, outside.
bool InsideEllipse(const ErrorEllipse& ellipse, Offset offset, double scale = 1.0) {
  const double azimuth = ellipse.majorAzimuthDegrees * kRadiansPerDegree;
  const double along = offset.east * std::sin(azimuth) + offset.north * std::cos(azimuth);
  const double across = offset.east * std::cos(azimuth) - offset.north * std::sin(azimuth);
  const double a = scale * ellipse.semiMajorMetres, b = scale * ellipse.semiMinorMetres;
  // Written as a negation so that a NaN axis is caught along with zero, and neither reaches the
  // division below.
  if (!(b > 0.0))
    return across == 0.0 && std::fabs(along) <= a;
  return (along / a) * (along / a) + (across / b) * (across / b) <= 1.0;
}

// Needs a result with an ellipse, and reads truthInEllipse and atTruthsCrossing from the verdict,
// so Judge must have set both before the call.
void JudgeTwoReadings(const LogbookRow& row, const LogbookOptions& options,
                      const CalculationResult& result, Offset offset, RowVerdict& verdict) {
  const ErrorEllipse& ellipse = *result.ellipse;
  // The named crossing may miss the truth by the larger of 150 m and the fix's own semi-major
  // axis: with an axis of 408 m it may lie 408 m off, with one of 60 m still 150 m.
  const bool truthNamed = result.other && OffsetBetween(result.other->position, row.truth).metres <=
                                              std::fmax(kRightMetres, ellipse.semiMajorMetres);
  verdict.wrongUnexplained = offset.metres > kRightMetres && !verdict.truthInEllipse && !truthNamed;
  verdict.elsewhereUnnamed = verdict.wrongUnexplained && !verdict.atTruthsCrossing;
  // Only the presence of startDistanceKm matters here; its value is not checked.
  if (row.start)
    verdict.farFromStartUnsaid =
        KmBetween(*row.start, result.position) > kFarFixKm && !result.startDistanceKm;

  const PreparedChain& chain = *PreparedChainOf(row.chain);
  const ReadingSet& readings = row.request.readings;
  // NaN stands in for an absent reading, so that it cannot pass for a genuine lane value of zero.
  const LineOfPosition red{Pattern::Red, readings.red.value_or(std::nan(""))};
  const LineOfPosition green{Pattern::Green, readings.green.value_or(std::nan(""))};
  const GeoPosition fix = result.position;
  // Without a start there is no distance to weigh, so a single further crossing in the marks' area
  // is enough, however far it lies from the fix. walkedOther and otherUnnamed keep their defaults
  // on this path.
  if (!row.start) {
    verdict.secondCrossingNoStart = !OtherCrossings(chain, red, green, fix, [&](GeoPosition p) {
                                       return InMarksArea(options, row.chain, p);
                                     }).empty();
    return;
  }
  const GeoPosition start = *row.start;
  const double startToFix = KmBetween(start, fix);
  // Either condition admits a crossing. With the fix 150 km from the start, a crossing 120 km from
  // the fix is beyond reach, yet it is taken if it lies 90 km from the start.
  const std::vector<GeoPosition> others =
      OtherCrossings(chain, red, green, fix, [&](GeoPosition p) {
        return KmBetween(fix, p) <= kOtherCrossingReachKm || KmBetween(start, p) < startToFix;
      });
  // min_element would return end() for an empty list, which must not be dereferenced.
  if (others.empty())
    return;
  const GeoPosition nearest = *std::min_element(
      others.begin(), others.end(),
      [&](GeoPosition a, GeoPosition b) { return KmBetween(fix, a) < KmBetween(fix, b); });
  verdict.walkedOther = nearest;
  // Only the nearest crossing is compared: a named one 1.5 km from it is taken as the same, one
  // 2.5 km away is not, even if it matches a farther crossing in the list.
  verdict.otherUnnamed =
      !result.other || KmBetween(result.other->position, nearest) > kNamedCrossingKm;
}

// ---- the report ----

using RowTest = std::function<bool(const LogbookRow&, const RowVerdict&)>;
// The test runs once for the counts and again when examples are sought, so it must depend on
// nothing but the row and its verdict.
struct Column {
  const char* name;
  RowTest counts;
  bool fault = false;  // its rows are shown as examples
};

// A row as skerrit-convert reads it (chain, lat, lon, red, green, purple),
// then the truth, and what came back.
void PrintExample(std::FILE* out, const char* fault, const LogbookRow& row, const RowVerdict& v) {
  const auto angle = [](double minutes) { return FormatAngleText(minutes); };
  // Without a start both fields are empty but their commas stay, which keeps the readings in their
  // columns. The temporary strings behind the c_str() pointers live until the whole fprintf call
  // has ended.
  std::fprintf(out, "  %s: %s,%s,%s,%s,%s,%s  truth %s %s", fault,
               std::string(ChainName(row.chain)).c_str(),
               row.start ? angle(row.start->latMinutes).c_str() : "",
               row.start ? angle(row.start->lonMinutes).c_str() : "", row.noted[1].c_str(),
               row.noted[2].c_str(), row.noted[3].c_str(), angle(row.truth.latMinutes).c_str(),
               angle(row.truth.lonMinutes).c_str());
  // Without a fix these fields still hold their defaults, and zeros would read like a perfect
  // result.
  if (v.fix)
    std::fprintf(out, "  fix %s %s, %.0f m off, 95 %% ellipse %.0f m, crossing %.1f deg",
                 angle(v.position.latMinutes).c_str(), angle(v.position.lonMinutes).c_str(),
                 v.errorMetres, v.semiMajorMetres, v.crossingDegrees);
  if (v.namedOther)
    std::fprintf(out, "  other named %s %s", angle(v.namedOther->latMinutes).c_str(),
                 angle(v.namedOther->lonMinutes).c_str());
  if (v.walkedOther)
    std::fprintf(out, "  other walked to %s %s", angle(v.walkedOther->latMinutes).c_str(),
                 angle(v.walkedOther->lonMinutes).c_str());
  if (row.slip)
    std::fprintf(out, "  (slip: %s %s %+d)",
                 row.slip->pattern == Pattern::Red     ? "red"
                 : row.slip->pattern == Pattern::Green ? "green"
                                                       : "purple",
                 SlipKindName(row.slip->kind), row.slip->excess);
  // The only line break of the example is here, so the optional parts above all stay on one line.
  std::fprintf(out, "  %s, %zu candidates\n",
               v.status == CalculationStatus::Ok      ? "ok"
               : v.status == CalculationStatus::Check ? "check"
                                                      : "error",
               v.candidates);
}

// Sets the order of the chain lines in the tables. A row of a chain not listed here would get no
// line of its own but would still count under "all".
const ChainId kChains[] = {Chain7B, Chain10B, Chain0A, Chain9B};

// Keeps the order of kAllStartKinds whatever the order of the rows, so the lines come in the same
// sequence in each table.
std::vector<StartKind> StartsPresent(const std::vector<LogbookRow>& rows) {
  std::vector<StartKind> present;
  for (StartKind kind : kAllStartKinds)
    if (std::any_of(rows.begin(), rows.end(),
                    [&](const LogbookRow& row) { return row.startKind == kind; }))
      present.push_back(kind);
  return present;
}

// Prints 16 characters, the same as a column heading in PrintTable, so the two formats must change
// together. A count of 3 in 8 gives 37.50%; a total of zero gives 0 rather than a division by
// zero.
void PrintCount(std::FILE* out, long count, long total) {
  const double percent =
      total > 0 ? 100.0 * static_cast<double>(count) / static_cast<double>(total) : 0.0;
  std::fprintf(out, " %7ld %6.2f%%", count, percent);
}

// One line per chain and start kind, and the total, of the rows that
// `belongs` takes: how many, and how many of them each column counts.
void PrintTable(std::FILE* out, const char* title, const std::vector<LogbookRow>& rows,
                const std::vector<RowVerdict>& verdicts, const RowTest& belongs,
                const std::vector<Column>& columns, int examples) {
  std::fprintf(out, "\n%s\n%-10s %7s", title, "", "sets");
  for (const Column& column : columns)
    std::fprintf(out, " %15s", column.name);
  std::fprintf(out, "\n");
  // A row must pass both the line's own filter and the table's `belongs`. Percentages are
  // therefore shares of that line's rows, not of the whole table.
  const auto line = [&](const char* label, const std::function<bool(const LogbookRow&)>& in) {
    long total = 0;
    std::vector<long> counts(columns.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!in(rows[i]) || !belongs(rows[i], verdicts[i]))
        continue;
      ++total;
      for (std::size_t c = 0; c < columns.size(); ++c)
        counts[c] += columns[c].counts(rows[i], verdicts[i]) ? 1 : 0;
    }
    // A chain and start kind without rows in this table gets no line at all.
    if (total == 0)
      return;
    std::fprintf(out, "%-10s %7ld", label, total);
    for (long count : counts)
      PrintCount(out, count, total);
    std::fprintf(out, "\n");
  };
  for (ChainId chain : kChains)
    for (StartKind start : StartsPresent(rows)) {
      const std::string label = std::string(ChainName(chain)) + " " + StartKindName(start);
      line(label.c_str(),
           [&](const LogbookRow& row) { return row.chain == chain && row.startKind == start; });
    }
  // Counted afresh from the rows rather than added up from the lines above.
  line("all", [](const LogbookRow&) { return true; });
  // A second pass, after the counts are printed. It shows the first matching rows in logbook
  // order, not the worst ones, and a row that counts in two fault columns appears under both.
  for (const Column& column : columns) {
    if (!column.fault)
      continue;
    int shown = 0;
    for (std::size_t i = 0; i < rows.size() && shown < examples; ++i)
      if (belongs(rows[i], verdicts[i]) && column.counts(rows[i], verdicts[i])) {
        PrintExample(out, column.name, rows[i], verdicts[i]);
        ++shown;
      }
  }
}

bool IsOk(const RowVerdict& v) {
  return v.status == CalculationStatus::Ok;
}
bool IsCheck(const RowVerdict& v) {
  return v.status == CalculationStatus::Check;
}
// False for a row without a fix, so `!IsWrong` alone does not mean right; the columns pair it with
// IsOk or `fix`. An error of exactly 150 m is not wrong.
bool IsWrong(const RowVerdict& v) {
  return v.fix && v.errorMetres > kRightMetres;
}

// atTruthsCrossing stays false when there is no fix, so callers must test `fix` first or refused
// rows would count as elsewhere.
bool Elsewhere(const RowVerdict& v) {
  return !v.atTruthsCrossing;
}

void PrintCoverage(std::FILE* out, const std::vector<LogbookRow>& rows,
                   const std::vector<RowVerdict>& verdicts) {
  std::fprintf(out,
               "\nEllipse coverage: the truth inside the stated 95 %% ellipse, clean sets with a "
               "fix, by crossing angle; own: the fixes at the truth's crossing (elsewhere: the "
               "fix is another crossing of its lines than the one nearest the truth), every: all "
               "fixes\n%-10s %-6s %-5s %20s %20s %20s %10s\n",
               "", "set", "fixes", "below 5 deg", "5 to 10 deg", "above 10 deg", "elsewhere");
  const auto line = [&](const char* label, SetKind set,
                        const std::function<bool(const LogbookRow&)>& in, bool everyFix) {
    long n[3] = {}, inside[3] = {}, elsewhere = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const RowVerdict& v = verdicts[i];
      if (!in(rows[i]) || rows[i].set != set || rows[i].slip || !v.fix)
        continue;
      // An elsewhere fix is left out of the bands on an "own" line, since its distance to the
      // truth is not the measuring error the ellipse describes. On an "every" line it goes into
      // its band like the rest.
      if (Elsewhere(v)) {
        ++elsewhere;
        if (!everyFix)
          continue;
      }
      // Both limits belong to the middle band: 4.9 degrees gives 0, 5 and 10 give 1, 10.1 gives 2.
      const int band = v.crossingDegrees < kFlatBandDegrees   ? 0
                       : v.crossingDegrees <= kLowBandDegrees ? 1
                                                              : 2;
      ++n[band];
      inside[band] += v.truthInEllipse ? 1 : 0;
    }
    // Elsewhere is part of the sum so that a line whose fixes all lie at other crossings is still
    // printed, with dashes in its bands.
    if (n[0] + n[1] + n[2] + elsewhere == 0)
      return;
    std::fprintf(out, "%-10s %-6s %-5s", label, set == SetKind::Three ? "three" : "two",
                 everyFix ? "every" : "own");
    for (int band = 0; band < 3; ++band) {
      // The dash tells an empty band from one where no ellipse held the truth, and avoids dividing
      // by zero.
      if (n[band] == 0)
        std::fprintf(out, " %20s", "-");
      else
        std::fprintf(out, " %6.2f%% of %9ld",
                     100.0 * static_cast<double>(inside[band]) / static_cast<double>(n[band]),
                     n[band]);
    }
    if (everyFix)
      std::fprintf(out, " %10s\n", "");
    else
      std::fprintf(out, " %10ld\n", elsewhere);
  };
  for (SetKind set : {SetKind::Three, SetKind::Two})
    for (bool everyFix : {false, true}) {
      for (ChainId chain : kChains)
        line(
            std::string(ChainName(chain)).c_str(), set,
            [&](const LogbookRow& row) { return row.chain == chain; }, everyFix);
      // The chain lines and the start lines split the same rows in two ways, so adding them
      // together would count rows twice.
      for (StartKind start : StartsPresent(rows))
        line((std::string("start ") + StartKindName(start)).c_str(), set,
             [&](const LogbookRow& row) { return row.startKind == start; }, everyFix);
      line(
          "all", set, [](const LogbookRow&) { return true; }, everyFix);
    }
}

// Rows without a fix are included, because Judge stores the time before it can return early.
void PrintCost(std::FILE* out, const std::vector<LogbookRow>& rows,
               const std::vector<RowVerdict>& verdicts) {
  std::fprintf(out,
               "\nCost per row: wall time of Calculate, microseconds\n%-20s %8s %9s %9s %9s %9s\n",
               "", "rows", "mean", "median", "99 %", "largest");
  struct Kind {
    const char* name;
    std::function<bool(const LogbookRow&)> in;
  };
  const Kind kinds[] = {
      {"three, clean", [](const LogbookRow& r) { return r.set == SetKind::Three && !r.slip; }},
      {"three, slipped", [](const LogbookRow& r) { return r.set == SetKind::Three && r.slip; }},
      {"two", [](const LogbookRow& r) { return r.set == SetKind::Two; }}};
  for (const Kind& kind : kinds)
    for (StartKind start : StartsPresent(rows)) {
      std::vector<double> micro;
      for (std::size_t i = 0; i < rows.size(); ++i)
        if (kind.in(rows[i]) && rows[i].startKind == start)
          micro.push_back(verdicts[i].seconds * 1e6);
      // Guards the mean against a zero divisor, and the indexing and back() against an empty
      // vector.
      if (micro.empty())
        continue;
      // The median, the 99 % value and the largest are all read by position, so the order is
      // needed.
      std::sort(micro.begin(), micro.end());
      double sum = 0.0;
      for (double m : micro)
        sum += m;
      const std::string label = std::string(kind.name) + ", " + StartKindName(start);
      // An even count takes the upper of the two middle values: of 4, the third. For the 99 %
      // value, 250 rows give index 247, while 50 give index 49, which is the largest itself.
      std::fprintf(out, "%-20s %8zu %9.1f %9.1f %9.1f %9.1f\n", label.c_str(), micro.size(),
                   sum / static_cast<double>(micro.size()), micro[micro.size() / 2],
                   micro[std::min(micro.size() - 1, micro.size() * 99 / 100)], micro.back());
    }
}

}  // namespace

bool TruthInEllipse(const ErrorEllipse& ellipse, GeoPosition fix, GeoPosition truth, double scale) {
  return InsideEllipse(ellipse, OffsetBetween(fix, truth), scale);
}

// Fields are filled in stages: time, status, candidates and corrected for each row, the position
// and what follows from it only for a fix with an ellipse. Readers must check `fix` before they
// use the latter.
RowVerdict Judge(const LogbookRow& row, const LogbookOptions& options) {
  RowVerdict verdict;
  // The clock spans Calculate alone, so the judging below adds nothing to the reported cost;
  // steady_clock does not jump when the system time is set.
  const auto begin = std::chrono::steady_clock::now();
  const CalculationResult result = Calculate(row.request);
  verdict.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  verdict.status = StatusOf(result);
  verdict.candidates = result.slips.size();
  // Pattern, kind and excess must all agree with the slip written: the right pattern and kind with
  // an excess of -1 instead of +1 is not undone. Only the first candidate is compared.
  if (row.slip && result.corrected && !result.slips.empty()) {
    const ReadingSlip& slip = result.slips.front();
    verdict.slipUndone = slip.pattern == row.slip->pattern && slip.kind == row.slip->kind &&
                         slip.excess == row.slip->excess;
  }
  verdict.corrected = result.corrected;
  if (result.outcome != CalculationOutcome::Fix || !result.ellipse)
    return verdict;
  verdict.fix = true;
  verdict.position = result.position;
  // Runs from the fix to the truth because the ellipse is centred on the fix.
  const Offset offset = OffsetBetween(result.position, row.truth);
  verdict.errorMetres = offset.metres;
  verdict.truthInEllipse = InsideEllipse(*result.ellipse, offset);
  verdict.crossingDegrees = result.ellipse->crossingAngleDegrees;
  verdict.semiMajorMetres = result.ellipse->semiMajorMetres;
  const PreparedChain& chain = *PreparedChainOf(row.chain);
  const auto [firstPattern, secondPattern] = PatternsOf(result.pair);
  const ReadingSet& readings = row.request.readings;
  const LineOfPosition first{firstPattern, LanesOf(readings, firstPattern).value_or(std::nan(""))};
  const LineOfPosition second{secondPattern,
                              LanesOf(readings, secondPattern).value_or(std::nan(""))};
  // Sought from the truth, not from the fix, so it gives the crossing a faultless choice would
  // have landed on. If none is found, the fix counts as not at the truth's crossing.
  const std::optional<GeoPosition> own = CrossingNear(chain, first, second, row.truth);
  verdict.atTruthsCrossing = own && OffsetBetween(*own, result.position).metres <= kSameFixMetres;
  if (result.other)
    verdict.namedOther = result.other->position;
  // Must come after the ellipse and crossing tests above, whose results it reads. A check fix is
  // left out, as the broken promises are those of an ok result.
  if (row.set == SetKind::Two && IsOk(verdict))
    JudgeTwoReadings(row, options, result, offset, verdict);
  return verdict;
}

void PrintReport(std::FILE* out, const std::vector<LogbookRow>& rows,
                 const std::vector<RowVerdict>& verdicts, int examples) {
  const RowTest slipped = [](const LogbookRow& r, const RowVerdict&) {
    return r.set == SetKind::Three && r.slip.has_value();
  };
  PrintTable(
      out,
      "Three readings with one slip (repaired: check, one candidate, within 150 m; undone: "
      "check, the one candidate the slip written; missed: refused without a candidate, or a fix "
      "over 150 m off)",
      rows, verdicts, slipped,
      {{"repaired",
        [](const LogbookRow&, const RowVerdict& v) {
          // `fix` is tested as well because IsWrong is also false for a row without one.
          return IsCheck(v) && v.candidates == 1 && v.fix && !IsWrong(v);
        }},
       {"undone", [](const LogbookRow&, const RowVerdict& v) { return v.slipUndone; }},
       {"ambiguous", [](const LogbookRow&, const RowVerdict& v) { return v.candidates > 1; }},
       {"missed",
        [](const LogbookRow&, const RowVerdict& v) {
          // A wrong fix with three candidates is ambiguous, not missed, and a refusal that names
          // one candidate is neither. A check fix 200 m off with one candidate is missed.
          return v.candidates <= 1 && ((!v.fix && v.candidates == 0) || IsWrong(v));
        },
        true},
       {"refused,none",
        [](const LogbookRow&, const RowVerdict& v) { return !v.fix && v.candidates == 0; }},
       {"ok,right", [](const LogbookRow&, const RowVerdict& v) { return IsOk(v) && !IsWrong(v); }},
       {"ok,wrong", [](const LogbookRow&, const RowVerdict& v) { return IsOk(v) && IsWrong(v); },
        true},
       {"ok,outside95",
        [](const LogbookRow&, const RowVerdict& v) { return IsOk(v) && !v.truthInEllipse; }}},
      examples);

  // Shared by the tables of three and of two readings, so a change here alters both.
  const std::vector<Column> clean = {
      {"ok,right", [](const LogbookRow&, const RowVerdict& v) { return IsOk(v) && !IsWrong(v); }},
      {"check", [](const LogbookRow&, const RowVerdict& v) { return IsCheck(v); }, true},
      {"refused", [](const LogbookRow&, const RowVerdict& v) { return !v.fix; }},
      {"wrong", [](const LogbookRow&, const RowVerdict& v) { return IsWrong(v); }},
      {"wrong,outside95",
       [](const LogbookRow&, const RowVerdict& v) { return IsWrong(v) && !v.truthInEllipse; },
       true}};
  PrintTable(
      out, "Clean sets of three (wrong: a fix over 150 m from the truth)", rows, verdicts,
      [](const LogbookRow& r, const RowVerdict&) { return r.set == SetKind::Three && !r.slip; },
      clean, examples);
  PrintTable(
      out, "Clean sets of two", rows, verdicts,
      [](const LogbookRow& r, const RowVerdict&) { return r.set == SetKind::Two; }, clean,
      examples);

  PrintTable(
      out,
      "Two readings, promises broken (unexplained: ok, over 150 m off, the truth outside the "
      "ellipse and not named; elsewhere: of those, the fix another crossing than the truth's; far: "
      "over 20 km "
      "from the start, unsaid; second: no start, ok, "
      "another crossing in the marks' area; unnamed: the nearest other crossing within reach "
      "not named; any: any but unexplained)",
      rows, verdicts, [](const LogbookRow& r, const RowVerdict&) { return r.set == SetKind::Two; },
      {{"unexplained", [](const LogbookRow&, const RowVerdict& v) { return v.wrongUnexplained; }},
       {"elsewhere", [](const LogbookRow&, const RowVerdict& v) { return v.elsewhereUnnamed; },
        true},
       {"far,unsaid", [](const LogbookRow&, const RowVerdict& v) { return v.farFromStartUnsaid; },
        true},
       {"second", [](const LogbookRow&, const RowVerdict& v) { return v.secondCrossingNoStart; },
        true},
       {"unnamed", [](const LogbookRow&, const RowVerdict& v) { return v.otherUnnamed; }, true},
       {"any",
        [](const LogbookRow&, const RowVerdict& v) {
          // A row that breaks two promises counts once, so this can be less than the sum of its
          // columns. An unexplained fix at the truth's own crossing is not counted on that ground
          // alone.
          return v.elsewhereUnnamed || v.farFromStartUnsaid || v.secondCrossingNoStart ||
                 v.otherUnnamed;
        }}},
      examples);

  PrintCoverage(out, rows, verdicts);
  PrintCost(out, rows, verdicts);
}

}  // namespace skerrit::logbook
