// Time per call of the engine's entries and of the text conversions the
// dialog runs on every field.
#include <benchmark/benchmark.h>

#include "engine/fix_search.h"
#include "engine/geometry.h"
#include "engine/lattice.h"
#include "text/angle_text.h"
#include "text/lane_reading.h"

namespace skerrit {
namespace {

void BM_EllipsoidDistance(benchmark::State& state) {
  double lat = 0.97;
  for (auto _ : state) {
    benchmark::DoNotOptimize(EllipsoidDistance(0.9764151421873103, 0.18467745774509992, lat, 0.2));
    lat += 1e-12;  // keeps the call from being hoisted
  }
}
BENCHMARK(BM_EllipsoidDistance);

void BM_ComputeReadings(benchmark::State& state) {
  FixRecord record;
  record.chain = Chain7B;
  record.latMinutes = 3360.0;  // 56:00.000
  record.lonMinutes = 660.0;   // 11:00.000
  for (auto _ : state) {
    ComputeReadings(record);
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(BM_ComputeReadings);

// The fix of the readings at 56:00 / 11:00 from a start 5 minutes of arc
// north and east of it.
void BM_SolveFix(benchmark::State& state) {
  FixRecord readings;
  readings.chain = Chain7B;
  readings.latMinutes = 3360.0;
  readings.lonMinutes = 660.0;
  ComputeReadings(readings);
  readings.latMinutes += 5.0;
  readings.lonMinutes += 5.0;
  for (auto _ : state) {
    FixRecord record = readings;
    benchmark::DoNotOptimize(SolveFix(record));
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(BM_SolveFix);

// The fix search with the readings at 56:00 / 11:00, from the same start:
// three readings that agree there, and two whose other crossing is sought
// from eight more starts.
void BM_SearchFixThreeReadings(benchmark::State& state) {
  FixRecord readings;
  readings.chain = Chain7B;
  readings.latMinutes = 3360.0;
  readings.lonMinutes = 660.0;
  ComputeReadings(readings);
  readings.pair = Auto;
  const GeoPosition start{3365.0, 665.0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(SearchFix(readings, start));
  }
}
BENCHMARK(BM_SearchFixThreeReadings);

void BM_SearchFixTwoReadings(benchmark::State& state) {
  FixRecord readings;
  readings.chain = Chain7B;
  readings.latMinutes = 3360.0;
  readings.lonMinutes = 660.0;
  ComputeReadings(readings);
  readings.purpleReading[0] = '\0';
  readings.pair = RedGreen;
  const GeoPosition start{3365.0, 665.0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(SearchFix(readings, start));
  }
}
BENCHMARK(BM_SearchFixTwoReadings);

void BM_NormalizeReading(benchmark::State& state) {
  int valid = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NormalizeReading("2b 40,5", 2, valid));
  }
}
BENCHMARK(BM_NormalizeReading);

void BM_ParseAndFormatAngleText(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatAngleText(ParseAngleText("56:5,5")));
  }
}
BENCHMARK(BM_ParseAndFormatAngleText);

}  // namespace
}  // namespace skerrit

BENCHMARK_MAIN();
