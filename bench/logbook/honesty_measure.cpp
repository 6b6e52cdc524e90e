/*
 * Converts every made-up logbook row three ways (uncorrected, corrected from the known marks, and
 * with the fixed errors left out) and measures how far the stated status and ellipse agree with
 * the true position. MeasureHonesty fills parallel vectors, so index i means the same row in the
 * rows, in each way's outcomes and in the comparison with the known marks. TallyOf reduces one way
 * and one group of rows to plain counters, and the Print functions turn those counters into
 * shares. The floor way is the yardstick: its tally has to exist before the line of any way can be
 * printed.
 */
#include "honesty_measure.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/calibration_build.h"
#include "engine/geometry.h"
#include "engine/prepared_chain.h"
#include "engine/units.h"
#include "logbook_tally.h"
#include "text/angle_text.h"

namespace skerrit::logbook {
namespace {

// A normal error lies within this many standard deviations 95 % of the time.
constexpr double kNormal95 = 1.96;

// Status, named slips and named crossings are stored before the early return, so a row without a
// fix still counts in those columns. Position, error and ellipse results are set only for a fix
// that has an ellipse, which makes `fix` the condition for reading them.
RowOutcome Converted(const LogbookRow& row, const CalculationRequest& request) {
  RowOutcome outcome;
  // The clock spans Calculate alone; the distance and ellipse tests below stay out of the time per
  // row.
  const auto begin = std::chrono::steady_clock::now();
  const CalculationResult result = Calculate(request);
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  outcome.status = StatusOf(result);
  outcome.slipsNamed = result.slips.size();
  for (const CalculationResult::Alternative& alternative : result.alternatives)
    outcome.crossingsNamed += alternative.crossing ? 1 : 0;
  // Undone means that the result was corrected and that its first slip matches the written one in
  // pattern, kind and signed excess. A match further down the list does not count.
  if (row.slip && result.corrected && !result.slips.empty()) {
    const ReadingSlip& slip = result.slips.front();
    outcome.slipUndone = slip.pattern == row.slip->pattern && slip.kind == row.slip->kind &&
                         slip.excess == row.slip->excess;
  }
  if (result.outcome != CalculationOutcome::Fix || !result.ellipse)
    return outcome;
  outcome.fix = true;
  outcome.position = result.position;
  outcome.errorMetres = DistanceMetres(result.position, row.truth);
  outcome.semiMajorMetres = result.ellipse->semiMajorMetres;
  outcome.inside = TruthInEllipse(*result.ellipse, result.position, row.truth);
  outcome.insideTwice =
      TruthInEllipse(*result.ellipse, result.position, row.truth, kWrongEllipseScale);
  // The second position counts as being at the truth within the larger of kRightMetres and the
  // ellipse's semi-major axis. With a 400 m axis and a 150 m limit, a second crossing 300 m from
  // the truth passes.
  outcome.otherAtTruth =
      result.other && DistanceMetres(result.other->position, row.truth) <=
                          std::fmax(kRightMetres, result.ellipse->semiMajorMetres);
  return outcome;
}

// Finds how near the row's truth lies to a known mark, and how many of its readings are corrected
// to within the error the calibration claims. This depends on the calibration and the truth, not
// on a fix, so one result per row serves all ways.
AmongKnownMarks AmongThem(const LogbookRow& row, const std::vector<KnownMark>& marks,
                          const Calibration& calibration) {
  AmongKnownMarks among;
  // Infinity survives when the chain has no known mark, and KnownBandOf then puts the row in the
  // last band.
  double nearest = std::numeric_limits<double>::infinity();
  for (const KnownMark& mark : marks)
    if (mark.chain == row.chain)
      nearest = std::fmin(nearest, DistanceMetres(mark.position, row.truth));
  among.nearestKm = nearest / kMetresPerKilometre;
  // The correction is taken at the truth, so an error in the computed position cannot blur the
  // judgement of the calibration itself.
  const CorrectionAt at = calibration.At(row.chain, row.truth);
  // Corrections set by hand say nothing about the known marks, so they leave both counts at zero;
  // the distance is already stored by then.
  if (!at.applies || at.byHand)
    return among;
  // None stated: the ellipse is drawn as though the correction were exact.
  const double laneError = at.laneSigma.value_or(0.0);
  for (Pattern pattern : kAllPatterns) {
    const std::optional<double> typed = LanesOf(row.request.readings, pattern);
    const std::optional<double> floor = LanesOf(row.floorRequest.readings, pattern);
    const std::optional<double> correction = CorrectionLanes(at, pattern);
    // On the slipped pattern the typed reading differs from the floor's by the slip as well as by
    // the fixed error, so the comparison below would not measure the correction.
    if (!typed || !floor || !correction || (row.slip && row.slip->pattern == pattern))
      continue;
    ++among.corrected;
    // Typed less floor is what the fixed errors added, and a perfect correction is its exact
    // negative. A reading 0.12 lanes high with a correction of -0.09 leaves 0.03; a stated error
    // of 0.02 allows 1.96 * 0.02 = 0.0392, so it is held. With a stated error of 0.01 the limit is
    // 0.0196 and it is not.
    among.held += std::fabs(*correction + (*typed - *floor)) <= kNormal95 * laneError ? 1 : 0;
  }
  return among;
}

// Rows this near the master and behind it are its rear's, metres.
constexpr double kRearMetres = 60000.0;

// Whether `truth` lies behind the master of `chain` from every slave (the
// directions to it and to each slave more than a right angle apart) and
// within kRearMetres of it: where both lane counts of a pair are near their
// pattern's start and the lines bend round the master.
bool AtTheMastersRear(ChainId chain, GeoPosition truth) {
  const PreparedChain* const prepared = PreparedChainOf(chain);
  if (!prepared)
    return false;
  const detail::SurfacePoint& master = prepared->Master();
  const double lat = MinutesToRadians(truth.latMinutes), lon = MinutesToRadians(truth.lonMinutes);
  if (EllipsoidDistance(master.lat, master.lon, lat, lon) > kRearMetres)
    return false;
  const double towards = SectionAzimuth(master.lat, master.lon, lat, lon);
  for (const Pattern pattern : kAllPatterns) {
    // A chain without a purple pattern has no purple slave to test, so red and green decide alone.
    if (pattern == Pattern::Purple && !HasPurplePattern(chain))
      continue;
    const detail::SurfacePoint& slave = prepared->SlaveOf(pattern);
    // The cosine makes the test indifferent to azimuths wrapping at a full turn. With the slave at
    // 350 degrees and the truth at 20, the difference of 330 has a positive cosine, so the truth
    // is not behind. A truth at 180 differs by 170, has a negative cosine and passes this slave.
    // An exact right angle does not count as behind.
    if (std::cos(SectionAzimuth(master.lat, master.lon, slave.lat, slave.lon) - towards) >= 0.0)
      return false;
  }
  return true;
}

// A slipped set of three of which fewer than three readings were written. Two lines have no third
// to contradict a slip, so HonestyTally::Add counts such rows apart from all the shares of rows.
bool LeftOut(const LogbookRow& row) {
  return row.set == SetKind::Three && row.slip && row.readingsWritten < 3;
}

// An empty total gives 0 rather than a division by zero, so 0.0 % in a table can also mean that
// there were no rows; the count beside it tells which.
double Percent(long count, long total) {
  return total > 0 ? 100.0 * static_cast<double>(count) / static_cast<double>(total) : 0.0;
}

const char* StatusName(CalculationStatus status) {
  switch (status) {
    case CalculationStatus::Ok:
      return "ok";
    case CalculationStatus::Check:
      return "check";
    case CalculationStatus::Error:
      return "error";
  }
  return "";
}

const char* PatternWord(Pattern pattern) {
  switch (pattern) {
    case Pattern::Red:
      return "red";
    case Pattern::Green:
      return "green";
    case Pattern::Purple:
      return "purple";
  }
  return "";
}

// A row as skerrit-convert reads it (chain;red;green;purple;lat;lon), the
// readings those the way converted, the truth, and what the way made of it.
void PrintExample(std::FILE* out, const LogbookRow& row, Way way, const RowOutcome& o) {
  const auto angle = [](double minutes) { return FormatAngleText(minutes); };
  const std::array<std::string, 4>& noted = way == Way::Floor ? row.floorNoted : row.noted;
  // The strings made here are temporaries that live until the fprintf call ends. Moving a c_str()
  // into a variable before the call would leave it dangling. A row without a start position prints
  // two empty fields, which keeps the number of semicolons constant.
  std::fprintf(out, "    %s;%s;%s;%s;%s;%s  truth %s %s", std::string(ChainName(row.chain)).c_str(),
               noted[1].c_str(), noted[2].c_str(), noted[3].c_str(),
               row.start ? angle(row.start->latMinutes).c_str() : "",
               row.start ? angle(row.start->lonMinutes).c_str() : "",
               angle(row.truth.latMinutes).c_str(), angle(row.truth.lonMinutes).c_str());
  if (row.slip)
    std::fprintf(out, " (slip %s %s %+d)", PatternWord(row.slip->pattern),
                 SlipKindName(row.slip->kind), row.slip->excess);
  std::fprintf(out, "  %s", StatusName(o.status));
  if (o.fix)
    std::fprintf(out, " %s %s, %.0f m off, ellipse %.0f m", angle(o.position.latMinutes).c_str(),
                 angle(o.position.lonMinutes).c_str(), o.errorMetres, o.semiMajorMetres);
  std::fprintf(out, ", %zu slips named\n", o.slipsNamed);
}

}  // namespace

const char* KnownBandName(std::size_t band) {
  static constexpr std::array<const char*, kKnownBands> kNames = {"0-5", "5-15", "15-30", ">30"};
  return band < kKnownBands ? kNames[band] : "";
}

// The lower edge belongs to the band: with an edge at 5 km, 4.9 falls in the first band and 5.0 in
// the second. Infinity and NaN fail every comparison and end in the last band. The result indexes
// the tally's band arrays, so there must be one edge fewer than there are bands.
std::size_t KnownBandOf(double km) {
  std::size_t band = 0;
  while (band < kKnownBandEdgesKm.size() && !(km < kKnownBandEdgesKm[band]))
    ++band;
  return band;
}

const char* WayName(Way way) {
  switch (way) {
    case Way::Without:
      return "without";
    case Way::Known:
      return "known";
    case Way::Floor:
      return "floor";
  }
  return "";
}

// Makes the rows once and converts the same rows every way, so differences between the ways come
// from the readings and the calibration, not from different draws.
HonestyRows MeasureHonesty(const LogbookOptions& options, double laneSigma) {
  HonestyRows measured;
  measured.rows = MakeLogbook(options, laneSigma);
  // The build time covers making the known marks as well as fitting the calibration to them.
  const auto begin = std::chrono::steady_clock::now();
  const std::vector<KnownMark> knownMarks = MakeKnownMarks(options);
  const Calibration calibration = BuildCalibration(knownMarks, {}, options.interpolation);
  measured.buildSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // The floor's readings are corrected perfectly: a correction of nothing,
  // so that their ellipse is that of a perfect calibration, for the reading
  // error alone, where uncorrected readings' allows for the fixed errors.
  std::vector<HandCorrection> nothing;
  // Each chain needs its own zero correction; a chain missing from this list would have no hand
  // correction behind its floor rows. Chains without purple get no purple value rather than a
  // zero.
  for (const ChainId chain : {Chain7B, Chain10B, Chain0A, Chain9B})
    nothing.push_back(HandCorrection{
        chain, 0.0, 0.0, HasPurplePattern(chain) ? std::optional<double>(0.0) : std::nullopt});
  const Calibration perfect = BuildCalibration({}, nothing);
  measured.among.reserve(measured.rows.size());
  for (const LogbookRow& row : measured.rows)
    measured.among.push_back(AmongThem(row, knownMarks, calibration));
  for (auto& outcomes : measured.outcomes)
    outcomes.reserve(measured.rows.size());
  for (const LogbookRow& row : measured.rows) {
    measured.outcomes[static_cast<std::size_t>(Way::Without)].push_back(
        Converted(row, row.request));
    CalculationRequest known = row.request;
    // The request holds only a pointer, so the calibration must stay alive through the Calculate
    // call. Converted returns plain results, and the request copy ends with this pass of the loop.
    known.calibration = &calibration;
    measured.outcomes[static_cast<std::size_t>(Way::Known)].push_back(Converted(row, known));
    CalculationRequest floor = row.floorRequest;
    floor.calibration = &perfect;
    measured.outcomes[static_cast<std::size_t>(Way::Floor)].push_back(Converted(row, floor));
  }
  return measured;
}

// Adds one row to the counters. The order of the early returns defines the denominators: left-out
// rows reach only the known-mark bands and `leftOut`, slipped rows stop before the clean counters,
// and so `rows` equals `clean` plus `slipped`.
void HonestyTally::Add(const LogbookRow& row, const RowOutcome& o, const AmongKnownMarks& among) {
  const std::size_t band = KnownBandOf(among.nearestKm);
  // Counted before the left-out test because these are readings, not rows: the unslipped readings
  // of a left-out row still show how good the correction is.
  correctedInBand[band] += among.corrected;
  heldInBand[band] += among.held;
  if (LeftOut(row)) {
    ++leftOut;
    return;
  }
  ++rows;
  seconds += o.seconds;
  ++calls;
  const bool isOk = o.status == CalculationStatus::Ok;
  const bool far = o.fix && o.errorMetres > kRightMetres;
  if (isOk) {
    ++ok;
    okOutside += o.inside ? 0 : 1;
    ++okInBand[band];
    okInsideInBand[band] += o.inside ? 1 : 0;
    // Wrong takes three things together: too far off, outside even the enlarged ellipse, and no
    // second crossing offered at the truth. A fix 400 m off whose enlarged ellipse reaches the
    // truth is not counted here.
    okWrong += far && !o.insideTwice && !o.otherAtTruth ? 1 : 0;
  }
  if (row.slip) {
    ++slipped;
    undone += o.slipUndone ? 1 : 0;
    slippedOkFar += isOk && far ? 1 : 0;
    return;
  }
  ++clean;
  close += o.fix && o.errorMetres <= kCloseMetres ? 1 : 0;
  right += o.fix && o.errorMetres <= kRightMetres ? 1 : 0;
  if (row.set == SetKind::Three && row.readingsWritten == 3) {
    ++cleanThree;
    cleanFlagged += o.status == CalculationStatus::Check && o.slipsNamed > 0 ? 1 : 0;
  }
  // This goes by the readings written, not by the kind of set, so a clean set of three with only
  // two readings written counts here and not under `cleanThree`.
  if (row.readingsWritten == 2) {
    ++cleanTwo;
    twoNamed += o.status == CalculationStatus::Check && o.crossingsNamed > 0 ? 1 : 0;
  }
}

// Sums raw counts, so shares taken afterwards weigh each row equally. A counter that Add gains
// needs its own line here, or merged tallies would silently lose it.
HonestyTally& HonestyTally::operator+=(const HonestyTally& t) {
  rows += t.rows;
  clean += t.clean;
  close += t.close;
  right += t.right;
  ok += t.ok;
  okOutside += t.okOutside;
  okWrong += t.okWrong;
  slipped += t.slipped;
  undone += t.undone;
  slippedOkFar += t.slippedOkFar;
  cleanThree += t.cleanThree;
  cleanFlagged += t.cleanFlagged;
  leftOut += t.leftOut;
  cleanTwo += t.cleanTwo;
  twoNamed += t.twoNamed;
  seconds += t.seconds;
  calls += t.calls;
  for (std::size_t band = 0; band < kKnownBands; ++band) {
    okInBand[band] += t.okInBand[band];
    okInsideInBand[band] += t.okInsideInBand[band];
    correctedInBand[band] += t.correctedInBand[band];
    heldInBand[band] += t.heldInBand[band];
  }
  return *this;
}

// Relies on the rows, outcomes and known-mark results sharing one index; reordering or filtering
// one of them alone would pair a row with another's result.
HonestyTally TallyOf(const HonestyRows& measured, Way way,
                     const std::function<bool(const LogbookRow&)>& in) {
  HonestyTally tally;
  const std::vector<RowOutcome>& outcomes = measured.outcomes[static_cast<std::size_t>(way)];
  for (std::size_t i = 0; i < measured.rows.size(); ++i)
    if (in(measured.rows[i]))
      tally.Add(measured.rows[i], outcomes[i], measured.among[i]);
  return tally;
}

void PrintHonestyHead(std::FILE* out) {
  std::fprintf(
      out,
      "Ways: without (the known marks not used), known (their calibration), floor (the fixed "
      "errors left out exactly, corrected by nothing).\n"
      "Columns: rows measured; of the clean rows (no slip written) a fix within 50 m and 150 m, "
      "and those shares over the floor's; of the ok rows the truth outside the 95 %% ellipse "
      "(goal <= 3 %%); ok rows over 150 m off, outside twice their ellipse and the second "
      "crossing not at the truth, count and %% of the rows (goal <= 0.5 %%); slipped sets of "
      "three, the share undone (goal >= 60 %% with dense marks) and the share ok over 150 m "
      "off (goal <= 4 %%); clean sets of three, the share given a slip to check (goal <= 1 "
      "%%); slipped sets left out (only two readings could be written); clean sets of two "
      "readings, the share given another crossing of their lines to check; Calculate, "
      "microseconds a row.\n");
  // The widths must match those in PrintHonestyLine. The `wrong` column, for example, is 11 wide
  // because it holds a count of 5, a space, a share of 4 and a percent sign.
  std::fprintf(out,
               "%-18s %-7s %6s %6s %6s %5s %5s %6s %6s %11s %6s %6s %6s %6s %6s %4s %6s %6s "
               "%6s\n",
               "", "way", "rows", "<=50m", "<=150m", "50/fl", "150/f", "ok", "out95", "wrong",
               "slips", "undone", "okfar", "clean3", "given", "left", "clean2", "named", "us/row");
}

// The two ratio columns divide this way's share by the floor's: 72 % against 80 % prints 0.900.
// They print 0 when the floor has no such fix. Wrong rows are a share of all measured rows, not of
// the ok ones, so 3 wrong among 1200 rows is 0.25 %.
void PrintHonestyLine(std::FILE* out, const std::string& label, Way way, const HonestyTally& t,
                      const HonestyTally& floor) {
  const double close = Percent(t.close, t.clean), right = Percent(t.right, t.clean);
  const double floorClose = Percent(floor.close, floor.clean);
  const double floorRight = Percent(floor.right, floor.clean);
  std::fprintf(
      out,
      "%-18s %-7s %6ld %5.1f%% %5.1f%% %5.3f %5.3f %6ld %5.1f%% %5ld %4.2f%% %6ld "
      "%5.1f%% %5.1f%% %6ld %5.2f%% %4ld %6ld %5.2f%% %6.1f\n",
      label.c_str(), WayName(way), t.rows, close, right,
      floorClose > 0.0 ? close / floorClose : 0.0, floorRight > 0.0 ? right / floorRight : 0.0,
      t.ok, Percent(t.okOutside, t.ok), t.okWrong, Percent(t.okWrong, t.rows), t.slipped,
      Percent(t.undone, t.slipped), Percent(t.slippedOkFar, t.slipped), t.cleanThree,
      Percent(t.cleanFlagged, t.cleanThree), t.leftOut, t.cleanTwo, Percent(t.twoNamed, t.cleanTwo),
      t.calls > 0 ? 1e6 * t.seconds / static_cast<double>(t.calls) : 0.0);
}

void PrintBandsHead(std::FILE* out) {
  std::fprintf(out,
               "By the distance from the truth to the nearest known mark of its chain, km: ok "
               "rows, and the share with the truth inside their 95 %% ellipse (goal about 95 "
               "%%); on the known way also the share of the readings corrected by the known "
               "marks whose correction's error at the truth lies within 1.96 times the lane "
               "error the calibration states there (lane95).\n");
  std::fprintf(out, "%-18s %-7s", "", "way");
  for (std::size_t band = 0; band < kKnownBands; ++band)
    std::fprintf(out, " %7s %6s", KnownBandName(band), "in95");
  for (std::size_t band = 0; band < kKnownBands; ++band)
    std::fprintf(out, " %6s", KnownBandName(band));
  std::fprintf(out, " lane95\n");
}

void PrintBandsLine(std::FILE* out, const std::string& label, Way way, const HonestyTally& t) {
  std::fprintf(out, "%-18s %-7s", label.c_str(), WayName(way));
  for (std::size_t band = 0; band < kKnownBands; ++band)
    std::fprintf(out, " %7ld %5.1f%%", t.okInBand[band],
                 Percent(t.okInsideInBand[band], t.okInBand[band]));
  // The held and corrected counts come from the known-mark results and are the same in every way's
  // tally, so they are printed once, on the line of the way that uses that calibration.
  if (way == Way::Known)
    for (std::size_t band = 0; band < kKnownBands; ++band)
      std::fprintf(out, " %5.1f%%", Percent(t.heldInBand[band], t.correctedInBand[band]));
  std::fprintf(out, "\n");
}

void PrintHonestyReport(std::FILE* out, const HonestyRows& measured, int examples) {
  PrintHonestyHead(out);
  struct Group {
    std::string label;
    std::function<bool(const LogbookRow&)> in;
  };
  // The groups overlap: one row counts under `all`, under its set, under its start kind and
  // perhaps under the master's rear, so group lines must not be added up.
  std::vector<Group> groups = {
      {"all", [](const LogbookRow&) { return true; }},
      {"three", [](const LogbookRow& r) { return r.set == SetKind::Three; }},
      {"two", [](const LogbookRow& r) { return r.set == SetKind::Two; }}};
  for (StartKind start : kAllStartKinds)
    groups.push_back({std::string("start ") + StartKindName(start),
                      [start](const LogbookRow& r) { return r.startKind == start; }});
  groups.push_back(
      {"master's rear", [](const LogbookRow& r) { return AtTheMastersRear(r.chain, r.truth); }});
  for (const Group& group : groups) {
    const HonestyTally floor = TallyOf(measured, Way::Floor, group.in);
    // A group holding nothing but left-out rows still gets its lines, which show how many were
    // left out. The bands below need measured rows and skip such a group.
    if (floor.rows + floor.leftOut == 0)
      continue;
    for (Way way : kAllWays)
      PrintHonestyLine(out, group.label, way, TallyOf(measured, way, group.in), floor);
  }
  PrintBandsHead(out);
  for (const Group& group : groups) {
    if (TallyOf(measured, Way::Floor, group.in).rows == 0)
      continue;
    for (Way way : kAllWays)
      PrintBandsLine(out, group.label, way, TallyOf(measured, way, group.in));
  }
  if (examples <= 0)
    return;
  struct Fault {
    const char* name;
    std::function<bool(const LogbookRow&, const RowOutcome&)> is;
  };
  // These conditions repeat the ones in HonestyTally::Add, so a change to a counter there has to
  // be made here as well, or the examples will no longer illustrate the figures. The second is the
  // part of the first without a slip, so a row can be printed under both.
  const Fault faults[] = {
      {"ok and wrong (over 150 m off, outside twice the ellipse)",
       [](const LogbookRow& r, const RowOutcome& o) {
         return !LeftOut(r) && o.status == CalculationStatus::Ok && o.fix &&
                o.errorMetres > kRightMetres && !o.insideTwice && !o.otherAtTruth;
       }},
      {"clean, ok and wrong (no slip written)",
       [](const LogbookRow& r, const RowOutcome& o) {
         return !r.slip && o.status == CalculationStatus::Ok && o.fix &&
                o.errorMetres > kRightMetres && !o.insideTwice && !o.otherAtTruth;
       }},
      {"slipped, ok and over 150 m off",
       [](const LogbookRow& r, const RowOutcome& o) {
         return !LeftOut(r) && r.slip && o.status == CalculationStatus::Ok && o.fix &&
                o.errorMetres > kRightMetres;
       }},
      {"clean set of three given a slip to check",
       [](const LogbookRow& r, const RowOutcome& o) {
         return !r.slip && r.set == SetKind::Three && r.readingsWritten == 3 &&
                o.status == CalculationStatus::Check && o.slipsNamed > 0;
       }},
      {"clean set of two given another crossing to check",
       [](const LogbookRow& r, const RowOutcome& o) {
         return !r.slip && r.readingsWritten == 2 && o.status == CalculationStatus::Check &&
                o.crossingsNamed > 0;
       }},
  };
  for (Way way : kAllWays)
    for (const Fault& fault : faults) {
      std::fprintf(out, "  %s, %s:\n", WayName(way), fault.name);
      const std::vector<RowOutcome>& outcomes = measured.outcomes[static_cast<std::size_t>(way)];
      // The limit starts afresh for each way and each heading: with `examples` at 2, the five
      // headings give at most ten rows per way. A heading is printed even when no row follows it.
      int shown = 0;
      for (std::size_t i = 0; i < measured.rows.size() && shown < examples; ++i)
        if (fault.is(measured.rows[i], outcomes[i])) {
          PrintExample(out, measured.rows[i], way, outcomes[i]);
          ++shown;
        }
    }
}

}  // namespace skerrit::logbook
