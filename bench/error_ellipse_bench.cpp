// Time per call of the error ellipse: at a good crossing (the straight
// lines' ellipse alone) and at a weak one, where the lane counts' own
// gradients and the lines' bending are measured too.
#include <benchmark/benchmark.h>

#include "engine/error_ellipse.h"

namespace skerrit {
namespace {

// 55:40 / 10:50 on "7B", red and green crossing at 58 degrees; 54:13.928 /
// 10:33.991 on "0A", red and green crossing at 2 degrees (minutes of arc).
void BM_FixErrorEllipseGoodCrossing(benchmark::State& state) {
  double lon = 650.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FixErrorEllipse(Chain7B, RedGreen, 3340.0, lon, kDefaultLaneSigma));
    lon += 1e-12;  // keeps the call from being hoisted
  }
}
BENCHMARK(BM_FixErrorEllipseGoodCrossing);

void BM_FixErrorEllipseWeakCrossing(benchmark::State& state) {
  double lon = 633.991;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FixErrorEllipse(Chain0A, RedGreen, 3253.928, lon, kDefaultLaneSigma));
    lon += 1e-12;
  }
}
BENCHMARK(BM_FixErrorEllipseWeakCrossing);

}  // namespace
}  // namespace skerrit
