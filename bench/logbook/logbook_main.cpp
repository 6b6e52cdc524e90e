// skerrit_logbook: a synthetic logbook converted with the shared calculation,
// and the report of how the program fared on it.
//
//   skerrit_logbook [--seed N] [--marks N] [--fixed-errors] [--noise SIGMA]
//                   [--lane-error SIGMA] [--slip-share SHARE]
//                   [--starts none,near,axis,far] [--useful-ellipse METRES]
//                   [--lat-span MINUTES] [--lon-span MINUTES]
//                   [--examples N] [--csv FILE]
//   skerrit_logbook --known N [--ground-km KM] [--ground-at middle|slave|far|rear]
//                   [--fixed-step] [--partial-sets] [--known-noise SIGMA]
//                   [--known-slip-share SHARE] [--known-ground-km KM]
//                   [--interpolation chosen|plane|kriging|plane:KM|plane/N] [--measure]
//   skerrit_logbook --kind NAME [--seed N] [--marks N] [--examples N]
//   skerrit_logbook --all-kinds [--seeds 1,2,3] [--marks N] [--threads N]
//
// Each chain gets N random true marks in its useful area (by default within
// 60' of latitude and 120' of longitude of its middle, where its best pair's
// 95 % ellipse is under 400 m for a reading error of 0.05 lane; wider spans
// and a larger bound bring in the flat crossings). At each mark the
// readings are computed, given the lattice's fixed errors (with
// --fixed-errors: per chain and pattern an offset, a gradient and a wave,
// 0.05 to 0.30 lane in all) and normal noise, and noted to two decimals. In
// a share of the sets of three one reading is slipped: its zone, its lane or
// its tens of lanes one off. Each mark is converted as a set of three
// readings (not on "0A") and as one of red and green, once with each kind of
// start. The same options and seed give the same logbook.
//
// --known N draws N known marks on each chain as well, with the same fixed
// errors, and reports instead what their calibration makes of the rows:
// each row uncorrected, corrected, and with the fixed errors left out
// exactly (the floor). --ground-km puts the marks and the known marks in a
// ground of that radius about each chain's middle (or where --ground-at
// puts it), with a ground's fixed errors (0.05 to 0.35 lane), always on.
// The measure of the known marks' correction is
//
//   skerrit_logbook --ground-km 35 --known 25 --known-noise 0.02 --noise 0.03
//
// --ground-at places the ground: about the chain's middle (the default); its
// middle 40 km past a slave (drawn for each chain) on the extension of its
// baseline, away from the master; 170 km from the chain's middle in a
// direction drawn for each chain; or 25 km behind the master, away from its
// slaves. --fixed-step adds to the fixed errors a
// step across a straight coastline through the ground (within half its
// radius of the middle, at any angle): per pattern 0.3 to 0.6 lane either
// way, reached smoothly over 8 km. --partial-sets keeps the marks where a
// reading cannot be noted (below its pattern's start, as behind a master or
// past a slave, or beyond its last zone), their sets holding the readings
// that can: a set of three may so hold two, and a slip written into it is
// left out of the measure.
//
// --measure reports instead whether the rows come back confidently wrong
// (honesty_measure.h): each row converted without the known marks, with
// their calibration, and with the fixed errors left out (the floor), and per
// way the shares within 50 and 150 m, the `ok` rows whose truth lies outside
// their ellipse, those far off and outside twice it, the slips undone and
// those left `ok` far off, the clean sets given a slip to check, and the
// cost of a row. --kind NAME measures one kind of notebook (logbook_kinds.h),
// setting every option of the notebook but --seed, --marks and --lane-error
// (by default 0.05 lane, the converter's) as these would:
//
//   smooth   --ground-km 35 --known 25 --known-noise 0.02 --noise 0.03
//            --slip-share 0.1 --starts none,near,far --partial-sets
//   stepped  smooth and --fixed-step
//   sparse   smooth and --known 5
//   patch    smooth and --known-ground-km 5 (a patch 10 km across)
//   slave    smooth and --ground-at slave --useful-ellipse 5000
//   far      smooth and --ground-at far --useful-ellipse 5000
//   rear     smooth and --ground-at rear --useful-ellipse 5000
//   noise01, noise06   smooth and --noise 0.01, 0.06
//   slips05, slips15   smooth and --slip-share 0.05, 0.15
//
// --all-kinds measures every kind over the seeds, on --threads (four), and prints
// one table of them, each kind's ways summed over the seeds:
//
//   skerrit_logbook --all-kinds --marks 1000 --seeds 1,2,3,4,5
//
// --csv writes the rows in skerrit-convert's input form, the truth and what
// was done to the readings in columns of their own, so the converter can be
// run on the same logbook.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "calibration_measure.h"
#include "honesty_measure.h"
#include "logbook_kinds.h"
#include "logbook_rows.h"
#include "logbook_tally.h"
#include "text/angle_text.h"

namespace skerrit::logbook {
namespace {

// The kinds of start of a comma-separated list; none when a name is unknown.
std::optional<std::vector<StartKind>> ParseStarts(const std::string& list) {
  std::vector<StartKind> starts;
  std::stringstream in(list);
  std::string name;
  while (std::getline(in, name, ',')) {
    const auto known = std::find_if(kAllStartKinds.begin(), kAllStartKinds.end(),
                                    [&](StartKind kind) { return name == StartKindName(kind); });
    if (known == kAllStartKinds.end())
      return std::nullopt;
    starts.push_back(*known);
  }
  if (starts.empty())
    return std::nullopt;
  return starts;
}

const char* PatternName(Pattern pattern) {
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

bool WriteCsv(const std::string& path, const std::vector<LogbookRow>& rows) {
  std::ofstream out(path, std::ios::binary);
  out << "name,chain,red,green,purple,lat,lon,true_lat,true_lon,start,set,slip\n";
  for (const LogbookRow& row : rows) {
    out << ChainName(row.chain) << '-' << row.mark << '-' << StartKindName(row.startKind) << '-'
        << (row.set == SetKind::Three ? 3 : 2) << ',' << ChainName(row.chain) << ',' << row.noted[1]
        << ',' << row.noted[2] << ',' << row.noted[3] << ',';
    if (row.start)
      out << FormatAngleText(row.start->latMinutes) << ','
          << FormatAngleText(row.start->lonMinutes);
    else
      out << ',';
    out << ',' << FormatAngleText(row.truth.latMinutes) << ','
        << FormatAngleText(row.truth.lonMinutes) << ',' << StartKindName(row.startKind) << ','
        << (row.set == SetKind::Three ? "three" : "two") << ',';
    if (row.slip)
      out << PatternName(row.slip->pattern) << ' ' << SlipKindName(row.slip->kind) << ' '
          << (row.slip->excess > 0 ? "+1" : "-1");
    out << '\n';
  }
  return static_cast<bool>(out.flush());
}

}  // namespace
}  // namespace skerrit::logbook

int main(int argc, char** argv) {
  using namespace skerrit::logbook;
  LogbookOptions options;
  std::string starts = "none,near,axis,far";
  std::string csv;
  double laneError = -1.0;
  CLI::App app{"A synthetic Decca logbook converted with the shared calculation, and its report",
               "skerrit_logbook"};
  app.add_option("--seed", options.seed, "Seed of the logbook")->capture_default_str();
  app.add_option("--marks", options.marksPerChain, "True marks on each chain")
      ->capture_default_str()
      ->check(CLI::Range(1, 10000000));
  app.add_flag("--fixed-errors", options.fixedErrors,
               "Add the lattice's smooth fixed errors (0.05 to 0.30 lane)");
  app.add_option("--noise", options.noiseLanes, "Reading noise, lanes (standard deviation)")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--lane-error", laneError,
                 "Reading error the ellipse is stated for, lanes (default: the noise)")
      ->check(CLI::Range(0.0001, 1.0));
  app.add_option("--slip-share", options.slipShare,
                 "Share of the sets of three with one slip, 0 to 1")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--starts", starts, "Kinds of start: none, near, axis, far, comma-separated")
      ->capture_default_str();
  app.add_option("--useful-ellipse", options.usefulEllipseMetres,
                 "Marks only where the best pair's 95 % ellipse at 0.05 lane is below this, "
                 "metres")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--lat-span", options.latSpanMinutes,
                 "Marks within this of the chain's middle in latitude, minutes of arc")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--lon-span", options.lonSpanMinutes,
                 "Marks within this of the chain's middle in longitude, minutes of arc")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--ground-km", options.groundKm,
                 "Marks in a ground of this radius (where --ground-at puts it), with a ground's "
                 "fixed errors (0.05 to 0.35 lane), kilometres; 0: the marks' area")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 500.0));
  std::string groundAt = "middle";
  app.add_option("--ground-at", groundAt,
                 "Where the ground lies: middle (about the chain's middle), slave (its middle "
                 "40 km past a slave on its baseline's extension), far (170 km out) or rear (its "
                 "middle 25 km "
                 "behind the master, away from its slaves)")
      ->capture_default_str();
  app.add_flag("--fixed-step", options.fixedErrorStep,
               "The fixed errors also step by 0.3 to 0.6 lane over 8 km across a coastline");
  app.add_flag("--partial-sets", options.partialSets,
               "Keep marks where a reading cannot be noted, their sets with the readings that can");
  app.add_option("--known", options.knownMarksPerChain,
                 "Known marks on each chain: report the calibration they make instead")
      ->capture_default_str()
      ->check(CLI::Range(0, 100000));
  app.add_option("--known-noise", options.knownNoiseLanes,
                 "Reading noise of the known marks, lanes (standard deviation)")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 1.0));
  std::string interpolation = "chosen";
  app.add_option("--interpolation", interpolation,
                 "How the known marks' residuals are interpolated: chosen (the plane or kriging, "
                 "by leave-one-out), plane (its width chosen), kriging, plane:KM (a fixed "
                 "width) or plane/N (widened to the N-th mark)")
      ->capture_default_str();
  app.add_option("--known-ground-km", options.knownGroundKm,
                 "Known marks only within this of the ground's middle, kilometres; 0: the "
                 "whole ground")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 500.0));
  app.add_option("--known-slip-share", options.knownSlipShare,
                 "Share of the known marks with a whole lane slipped in one reading, 0 to 1")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 1.0));
  bool measure = false;
  app.add_flag("--measure", measure,
               "Report instead whether the rows come back confidently wrong, without the known "
               "marks, with them and with the fixed errors left out (the floor)");
  std::string kind;
  app.add_option("--kind", kind,
                 "Measure a kind of notebook: its options, with --seed and --marks as given")
      ->check(CLI::IsMember(KindNames()));
  bool allKinds = false;
  app.add_flag("--all-kinds", allKinds, "Measure every kind over --seeds: one table");
  std::vector<std::uint64_t> seeds = {1, 2, 3};
  app.add_option("--seeds", seeds, "Seeds of --all-kinds")->delimiter(',')->capture_default_str();
  int threads = 4;
  app.add_option("--threads", threads, "Threads of --all-kinds")
      ->capture_default_str()
      ->check(CLI::Range(1, 64));
  int examples = 0;
  app.add_option("--examples", examples, "Show up to N rows of each fault after its table")
      ->check(CLI::Range(0, 1000000));
  app.add_option("--csv", csv, "Also write the rows to FILE in skerrit-convert's input form");
  CLI11_PARSE(app, argc, argv);

  const std::optional<std::vector<StartKind>> startKinds = ParseStarts(starts);
  if (!startKinds) {
    std::fprintf(stderr, "skerrit_logbook: --starts takes none, near, axis and far\n");
    return 2;
  }
  options.starts = *startKinds;
  skerrit::Interpolation how;
  if (interpolation.rfind("plane:", 0) == 0) {
    how.choice = skerrit::Interpolation::Choice::Plane;
    how.chooseBandwidth = false;
    how.bandwidthMetres = 1000.0 * std::stod(interpolation.substr(6));
  } else if (interpolation.rfind("plane/", 0) == 0) {
    how.choice = skerrit::Interpolation::Choice::Plane;
    how.widthMarks = static_cast<std::size_t>(std::stoi(interpolation.substr(6)));
  } else if (interpolation == "plane") {
    how.choice = skerrit::Interpolation::Choice::Plane;
  } else if (interpolation == "kriging") {
    how.choice = skerrit::Interpolation::Choice::Kriging;
  } else if (interpolation != "chosen") {
    std::fprintf(stderr,
                 "skerrit_logbook: --interpolation takes chosen, plane, kriging, plane:KM or "
                 "plane/N\n");
    return 2;
  }
  options.interpolation = how;
  if (allKinds) {
    PrintKindsTable(stdout, seeds, options.marksPerChain, how, threads);
    return 0;
  }
  if (const std::optional<GroundPlace> place = GroundPlaceFromName(groundAt))
    options.groundPlace = *place;
  else {
    std::fprintf(stderr, "skerrit_logbook: --ground-at takes middle, slave, far and rear\n");
    return 2;
  }
  if (!kind.empty()) {
    options = *KindOptions(kind, options.seed, options.marksPerChain);
    options.interpolation = how;
    if (laneError <= 0.0)
      laneError = kKindLaneSigma;
    measure = true;
  }
  const double sigma = laneError > 0.0 ? laneError : options.noiseLanes;
  const std::vector<LogbookRow> rows = MakeLogbook(options, sigma > 0.0 ? sigma : 0.05);
  if (!csv.empty() && !WriteCsv(csv, rows)) {
    std::fprintf(stderr, "skerrit_logbook: cannot write %s\n", csv.c_str());
    return 2;
  }

  if (measure) {
    const HonestyRows measured = MeasureHonesty(options, sigma > 0.0 ? sigma : 0.05);
    std::printf(
        "Logbook: %s seed %llu, %d marks per chain, ground %.0f km (%s)%s, noise %.3f lane, "
        "ellipse for %.3f lane, slips in %.0f %% of the sets of three, %zu rows; %d known marks "
        "per chain%s, noise %.3f lane, calibration built in %.1f ms\n",
        kind.empty() ? "notebook" : kind.c_str(), static_cast<unsigned long long>(options.seed),
        options.marksPerChain, options.groundKm, GroundPlaceName(options.groundPlace),
        options.fixedErrorStep ? ", fixed errors stepped" : "", options.noiseLanes, sigma,
        options.slipShare * 100.0, measured.rows.size(), options.knownMarksPerChain,
        options.knownGroundKm > 0.0 ? " in a patch" : "", options.knownNoiseLanes,
        1e3 * measured.buildSeconds);
    PrintHonestyReport(stdout, measured, examples);
    return 0;
  }

  if (options.knownMarksPerChain > 0) {
    std::printf(
        "Logbook: seed %llu, %d marks per chain, ground %.0f km, noise %.3f lane, ellipse for "
        "%.3f lane, slips in %.0f %% of the sets of three, %zu rows; %d known marks per chain, "
        "noise %.3f lane\n",
        static_cast<unsigned long long>(options.seed), options.marksPerChain, options.groundKm,
        options.noiseLanes, sigma, options.slipShare * 100.0, rows.size(),
        options.knownMarksPerChain, options.knownNoiseLanes);
    PrintCalibrationReport(stdout, rows, MakeKnownMarks(options), how);
    return 0;
  }

  const auto begin = std::chrono::steady_clock::now();
  std::vector<RowVerdict> verdicts;
  verdicts.reserve(rows.size());
  for (const LogbookRow& row : rows)
    verdicts.push_back(Judge(row, options));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  std::printf(
      "Logbook: seed %llu, %d marks per chain, fixed errors %s, noise %.3f lane, ellipse for "
      "%.3f lane, slips in %.0f %% of the sets of three, %zu rows (judged in %.1f s)\n",
      static_cast<unsigned long long>(options.seed), options.marksPerChain,
      options.fixedErrors ? "on" : "off", options.noiseLanes, sigma, options.slipShare * 100.0,
      rows.size(), seconds);
  PrintReport(stdout, rows, verdicts, examples);
  return 0;
}
