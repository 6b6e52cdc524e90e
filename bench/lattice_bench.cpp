// Time to draw the lattice: the whole lattice of a chain over its area, and
// the lines of a 40 km view around a fix, as a picture redraws it. Each
// reports its lines, its vertices and the largest distance of a line's
// course from the segments between its vertices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

#include "engine/lattice_lines.h"
#include "engine/prepared_chain.h"
#include "engine/units.h"

namespace skerrit {
namespace {

// A fix in the Kattegat between the stations of "7B" (minutes of arc).
constexpr GeoPosition kFix{3360.0, 660.0};  // 56:00.000, 11:00.000
constexpr double kViewMetres = 40000.0;

void Report(benchmark::State& state, const PreparedChain& chain,
            const std::vector<LatticeLine>& lines) {
  std::size_t vertices = 0;
  double deviation = 0.0;
  for (const LatticeLine& line : lines) {
    vertices += line.points.size();
    deviation = std::max(deviation, LargestChordDeviationMetres(chain, line));
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["deviation_m"] = deviation;
}

void BM_LatticeOfChain(benchmark::State& state) {
  const PreparedChain chain = *PrepareChain(Chain7B);
  const LatticeRegion area = *ChainArea(Chain7B);
  std::vector<LatticeLine> lines;
  for (auto _ : state) {
    lines = LatticeLines(chain, area);
    benchmark::DoNotOptimize(lines.data());
  }
  Report(state, chain, lines);
}
BENCHMARK(BM_LatticeOfChain)->Unit(benchmark::kMillisecond);

// A view of `side_km` drawn to `deviation_dm` decimetres: 40 km at the
// default 5 m (a tenth of a pixel of an 800-pixel picture), and 4 km at
// 0.5 m, the same picture zoomed in tenfold.
void BM_LatticeOfView(benchmark::State& state) {
  constexpr double kMetresPerKm = 1000.0;
  const PreparedChain chain = *PrepareChain(Chain7B);
  const LatticeRegion view = RegionAround(kFix, static_cast<double>(state.range(0)) * kMetresPerKm);
  LatticeOptions options;
  options.maxDeviationMetres = static_cast<double>(state.range(1)) / 10.0;
  std::vector<LatticeLine> lines;
  for (auto _ : state) {
    lines = LatticeLines(chain, view, options);
    benchmark::DoNotOptimize(lines.data());
  }
  Report(state, chain, lines);
}
BENCHMARK(BM_LatticeOfView)
    ->ArgNames({"side_km", "deviation_dm"})
    ->Args({40, 50})
    ->Args({4, 5})
    ->Unit(benchmark::kMillisecond);

// The same view around the master, where the lines bend most and the
// extensions run through the picture.
void BM_LatticeAroundMaster(benchmark::State& state) {
  const PreparedChain chain = *PrepareChain(Chain7B);
  const LatticeRegion view = RegionAround(
      {RadiansToMinutes(chain.Master().lat), RadiansToMinutes(chain.Master().lon)}, kViewMetres);
  std::vector<LatticeLine> lines;
  for (auto _ : state) {
    lines = LatticeLines(chain, view);
    benchmark::DoNotOptimize(lines.data());
  }
  Report(state, chain, lines);
}
BENCHMARK(BM_LatticeAroundMaster)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skerrit
BENCHMARK_MAIN();
