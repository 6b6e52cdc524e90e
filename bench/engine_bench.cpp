// Time per call of the engine's entries and of the text conversions the
// dialog runs on every field. ComputeReadings and SolveFix, beside their
// floor, are in floor_bench.cpp.
#include <benchmark/benchmark.h>

#include "engine/calculation.h"
#include "engine/fix_search.h"
#include "engine/geometry.h"
#include "record/lattice.h"
#include "text/angle_text.h"
#include "text/lane_reading.h"
#include "text/reading_text.h"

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

// The fix searches below solve the readings of 56:00 / 11:00 on "7B" from a start 5
// minutes of arc north and east of it (minutes of arc).
constexpr GeoPosition kMark{3360.0, 660.0};
constexpr GeoPosition kStart{3365.0, 665.0};

// The readings of the mark as its texts show them.
ReadingSet ReadingsOfTheMark() {
  FixRecord record;
  record.chain = Chain7B;
  record.latMinutes = kMark.latMinutes;
  record.lonMinutes = kMark.lonMinutes;
  ComputeReadings(record);
  ReadingSet readings;
  readings.chain = Chain7B;
  for (const Pattern pattern : kAllPatterns)
    LanesOf(readings, pattern) = ReadingLanes(ReadingOf(record, pattern), pattern);
  return readings;
}

// The fix search: three readings that agree at the first fix, and two whose
// other crossing is sought from eight more starts.
void BM_SearchFixThreeReadings(benchmark::State& state) {
  const ReadingSet readings = ReadingsOfTheMark();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SearchFix(readings, Auto, kStart));
  }
}
BENCHMARK(BM_SearchFixThreeReadings);

void BM_SearchFixTwoReadings(benchmark::State& state) {
  ReadingSet readings = ReadingsOfTheMark();
  readings.purple.reset();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SearchFix(readings, RedGreen, kStart));
  }
}
BENCHMARK(BM_SearchFixTwoReadings);

// Calculate on three readings, as the converter runs it: a set that closes
// (weighed no further), one with purple ten lanes too many (each slip that
// agrees solved and weighed), and a green zone slip whose set as typed closes
// within half a lane 15 km off (55:39 / 10:46, the typed set and three slips
// weighed, one named beside the fix).
CalculationRequest RequestOf(const ReadingSet& readings, GeoPosition start) {
  CalculationRequest request;
  request.readings = readings;
  request.position = start;
  return request;
}

void BM_CalculateThreeReadingsThatClose(benchmark::State& state) {
  const CalculationRequest request = RequestOf(ReadingsOfTheMark(), kStart);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Calculate(request));
  }
}
BENCHMARK(BM_CalculateThreeReadingsThatClose);

void BM_CalculateThreeReadingsOneSlipped(benchmark::State& state) {
  ReadingSet readings = ReadingsOfTheMark();
  *readings.purple += 10.0;
  const CalculationRequest request = RequestOf(readings, kStart);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Calculate(request));
  }
}
BENCHMARK(BM_CalculateThreeReadingsOneSlipped);

void BM_CalculateThreeReadingsSlippedAndClosing(benchmark::State& state) {
  ReadingSet readings;
  readings.chain = Chain7B;
  readings.red = ReadingLanes("1D 0.931", Pattern::Red);
  readings.green = ReadingLanes("1D 30.748", Pattern::Green);
  readings.purple = ReadingLanes("1A 50.615", Pattern::Purple);
  const CalculationRequest request = RequestOf(readings, GeoPosition{3339.0, 646.0});
  for (auto _ : state) {
    benchmark::DoNotOptimize(Calculate(request));
  }
}
BENCHMARK(BM_CalculateThreeReadingsSlippedAndClosing);

void BM_NormalizeReading(benchmark::State& state) {
  int valid = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NormalizeReading("2b 40,5", Pattern::Green, valid));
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
