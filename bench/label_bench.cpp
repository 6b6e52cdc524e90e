// Placing the labels of many marks on a picture of 1600 x 1000 pixels, as a
// file of marks brings them: 1,000 to 10,000 names of about 60 x 16 pixels at
// random places, each with its four places around its mark, after the two
// panels; most of them crowd out the rest at 10,000.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ui/map/label_placement.h"

namespace skerrit {
namespace {

constexpr double kWidth = 1600.0;
constexpr double kHeight = 1000.0;

std::vector<LabelRequest> Labels(int count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(0.0, kWidth);
  std::uniform_real_distribution<double> y(0.0, kHeight);
  std::uniform_real_distribution<double> width(30.0, 90.0);
  std::vector<LabelRequest> labels;
  labels.reserve(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    const std::array<PixelRect, 4> places =
        PlacesAround({x(random), y(random)}, width(random), 16.0, 5.0);
    labels.push_back({n % 4, {places.begin(), places.end()}});
  }
  return labels;
}

void BM_PlaceLabels(benchmark::State& state) {
  const std::vector<LabelRequest> labels = Labels(static_cast<int>(state.range(0)));
  std::size_t placed = 0;
  for (auto _ : state) {
    LabelPlacer placer(kWidth, kHeight);
    placer.Take({6, 900, 240, 60});
    placer.Take({1440, 880, 150, 110});
    placed = 0;
    for (const std::optional<PixelRect>& place : PlaceLabels(placer, labels))
      placed += place ? 1u : 0u;
    benchmark::DoNotOptimize(placed);
  }
  state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(BM_PlaceLabels)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skerrit

BENCHMARK_MAIN();
