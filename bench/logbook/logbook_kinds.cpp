/*
 * Defines the kinds of notebook and runs the honesty measure over all of them on several threads.
 * KindOptions turns a name into options by filling in the smooth notebook and then changing what
 * that kind differs in. PrintKindsTable makes one job of each kind and seed, lets the threads take
 * jobs from a shared counter, and sums the seeds of a kind only after all threads have joined. The
 * order of the kinds table fixes both the numbering of the jobs and the order of the printed
 * lines.
 */
#include "logbook_kinds.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/coverage.h"
#include "honesty_measure.h"

namespace skerrit::logbook {
namespace {

constexpr double kGroundKm = 35.0;
constexpr int kDenseKnownMarks = 25;
constexpr int kSparseKnownMarks = 5;
constexpr double kPatchRadiusKm = 5.0;  // a patch 10 km across
constexpr double kKnownNoiseLanes = 0.02;
constexpr double kNoiseLanes = 0.03;
constexpr double kSlipShare = 0.10;

// The legend repeats in words the values set by the constants above, in KindOptions and in the
// ground's header, so a change there needs one here. Each name listed must also have its case in
// KindOptions, since PrintKindsTable dereferences the result without a test.
const std::array<NotebookKind, 11> kKinds = {{
    {"smooth",
     "a ground of 35 km about the chain's middle, smooth fixed errors (0.05-0.35 lane), 25 "
     "known marks a chain over it (noise 0.02), noise 0.03, slips in 10 % of the sets of three, "
     "starts none, near, far"},
    {"stepped", "smooth, and the fixed errors step by 0.3-0.6 lane over 8 km across a coastline"},
    {"sparse", "smooth, five known marks a chain"},
    {"patch", "smooth, the 25 known marks in one patch 10 km across at the ground's middle"},
    {"slave",
     "smooth, the ground's middle 40 km past a slave on its baseline's extension; marks "
     "anywhere in the chain's coverage"},
    {"far",
     "smooth, the ground's middle 170 km from the chain's middle; marks anywhere in the "
     "chain's coverage"},
    {"rear",
     "smooth, the ground's middle 25 km behind the master, away from its slaves; marks "
     "anywhere in the chain's coverage"},
    {"noise01", "smooth, noise 0.01"},
    {"noise06", "smooth, noise 0.06"},
    {"slips05", "smooth, slips in 5 % of the sets of three"},
    {"slips15", "smooth, slips in 15 % of the sets of three"},
}};

}  // namespace

const std::array<NotebookKind, 11>& NotebookKinds() {
  return kKinds;
}

std::vector<std::string> KindNames() {
  std::vector<std::string> names;
  for (const NotebookKind& kind : kKinds)
    names.emplace_back(kind.name);
  return names;
}

std::optional<LogbookOptions> KindOptions(std::string_view name, std::uint64_t seed, int marks) {
  LogbookOptions o;
  o.seed = seed;
  o.marksPerChain = marks;
  o.groundKm = kGroundKm;
  o.knownMarksPerChain = kDenseKnownMarks;
  o.knownNoiseLanes = kKnownNoiseLanes;
  o.noiseLanes = kNoiseLanes;
  o.slipShare = kSlipShare;
  o.starts = {StartKind::None, StartKind::Near, StartKind::Far};
  o.partialSets = true;
  // Smooth leaves before the chain of cases because the chain's last branch turns away any name it
  // does not know.
  if (name == "smooth")
    return o;
  if (name == "stepped")
    o.fixedErrorStep = true;
  else if (name == "sparse")
    o.knownMarksPerChain = kSparseKnownMarks;
  else if (name == "patch")
    o.knownGroundKm = kPatchRadiusKm;
  else if (name == "slave" || name == "far" || name == "rear") {
    // The three displaced grounds share this branch, as they also share the wider bound on the
    // ellipse.
    o.groundPlace = name == "slave" ? GroundPlace::PastSlave
                    : name == "far" ? GroundPlace::FarOut
                                    : GroundPlace::BehindMaster;
    // Past a slave no place has the middle's tight crossings.
    o.usefulEllipseMetres = kCoverageEllipseMetres;
  } else if (name == "noise01")
    o.noiseLanes = 0.01;
  else if (name == "noise06")
    o.noiseLanes = 0.06;
  else if (name == "slips05")
    o.slipShare = 0.05;
  else if (name == "slips15")
    o.slipShare = 0.15;
  else
    return std::nullopt;
  return o;
}

void PrintKindsTable(std::FILE* out, const std::vector<std::uint64_t>& seeds, int marks,
                     const Interpolation& interpolation, int threads) {
  const std::size_t kinds = kKinds.size();
  // Each job one kind and one seed, its tallies by way; jobs taken in turn
  // by the threads.
  std::vector<std::array<HonestyTally, 3>> tallies(kinds * seeds.size());
  // The counter hands each job to exactly one thread, and a job writes only its own slot of the
  // vector sized beforehand, so the tallies need no lock. The vector must not be resized while the
  // threads run.
  std::atomic<std::size_t> next{0};
  const auto begin = std::chrono::steady_clock::now();
  const auto work = [&] {
    for (std::size_t job = next++; job < tallies.size(); job = next++) {
      // Jobs run through the seeds within a kind: with three seeds, job 7 is kind 7 / 3 = 2,
      // sparse, and seed 7 % 3 = 1, the second. Without seeds there are no jobs, so the division
      // is not reached.
      const NotebookKind& kind = kKinds[job / seeds.size()];
      LogbookOptions options = *KindOptions(kind.name, seeds[job % seeds.size()], marks);
      // Set after KindOptions, which starts from fresh options and knows nothing of the caller's
      // interpolation.
      options.interpolation = interpolation;
      // Runs on several threads at once, so whatever it calls must not change shared state
      // unguarded.
      const HonestyRows measured = MeasureHonesty(options, kKindLaneSigma);
      for (Way way : kAllWays)
        tallies[job][static_cast<std::size_t>(way)] =
            TallyOf(measured, way, [](const LogbookRow&) { return true; });
    }
  };
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread works too: four threads are three started here and
  // this one. With one thread everything runs in the caller.
  for (int t = 1; t < threads; ++t)
    pool.emplace_back(work);
  work();
  // The tallies may be read only after this; the elapsed time is taken later still, so it covers
  // the slowest thread.
  for (std::thread& thread : pool)
    thread.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  std::fprintf(out, "Kinds of notebook, %d true marks a chain, seeds", marks);
  for (std::uint64_t seed : seeds)
    std::fprintf(out, " %llu", static_cast<unsigned long long>(seed));
  std::fprintf(out, ", the rows' ellipses for %.2f lane; %zu jobs on %d threads in %.1f s\n",
               kKindLaneSigma, tallies.size(), threads, seconds);
  // The names are string views, which promise no terminating null, so they are copied into strings
  // for %s.
  for (const NotebookKind& kind : kKinds)
    std::fprintf(out, "  %-8s %s\n", std::string(kind.name).c_str(),
                 std::string(kind.about).c_str());
  // Summed by index, not as jobs finish, so the counts do not depend on which thread took which
  // job.
  std::vector<std::array<HonestyTally, 3>> sums(kinds);
  for (std::size_t k = 0; k < kinds; ++k)
    for (std::size_t s = 0; s < seeds.size(); ++s)
      for (std::size_t w = 0; w < sums[k].size(); ++w)
        sums[k][w] += tallies[k * seeds.size() + s][w];
  PrintHonestyHead(out);
  // Every way is printed beside the floor of its own kind, the floor's line beside itself.
  for (std::size_t k = 0; k < kinds; ++k)
    for (Way way : kAllWays)
      PrintHonestyLine(out, std::string(kKinds[k].name), way,
                       sums[k][static_cast<std::size_t>(way)],
                       sums[k][static_cast<std::size_t>(Way::Floor)]);
  PrintBandsHead(out);
  for (std::size_t k = 0; k < kinds; ++k)
    for (Way way : kAllWays)
      PrintBandsLine(out, std::string(kKinds[k].name), way, sums[k][static_cast<std::size_t>(way)]);
}

}  // namespace skerrit::logbook
