// Time of the known marks' calibration: building it from 1,000 known marks
// (with its report in metres, as the converter makes it), the correction at a
// position, and a row's calculation with and without it; and the build, the
// correction and the row with 1,000 to 200,000 known marks of one chain, all
// within 70 km of each other, most within reach of each other.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "engine/calculation.h"
#include "engine/calibration.h"
#include "engine/calibration_build.h"
#include "engine/calibration_report.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"
#include "text/reading_text.h"

namespace skerrit {
namespace {

// A ground of 35 km radius about 56:40 / 10:50 on "7B", minutes of arc.
constexpr GeoPosition kGround{3400.0, 650.0};
constexpr double kGroundKm = 35.0;
constexpr double kKmPerMinuteNorth = 1.855;
constexpr double kPi = 3.141592653589793;
constexpr int kKnownMarks = 1000;

GeoPosition InGround(double kmEast, double kmNorth) {
  const double kmPerMinuteEast =
      kKmPerMinuteNorth * std::cos(kGround.latMinutes / 60.0 * kPi / 180.0);
  return {kGround.latMinutes + kmNorth / kKmPerMinuteNorth,
          kGround.lonMinutes + kmEast / kmPerMinuteEast};
}

// A smooth fixed error of each pattern, lanes: an offset, a gradient and a wave.
double FixedError(std::size_t pattern, double kmEast, double kmNorth) {
  const double p = static_cast<double>(pattern);
  return 0.1 * p - 0.25 + 0.001 * p * kmEast - 0.0007 * kmNorth +
         0.03 * std::sin((kmEast + p * kmNorth) / 15.0);
}

// The readings a receiver shows at a point of the ground, with a reading
// error of a few hundredths that repeats nothing in the benchmark.
struct Point {
  GeoPosition position;
  std::optional<double> red, green, purple;  // lanes, as their texts show them
};
Point ReceiverAt(double kmEast, double kmNorth, double noiseSeed) {
  Point point;
  point.position = InGround(kmEast, kmNorth);
  const std::array<double, 4> counts = LaneCountsAt(*PreparedChainOf(Chain7B), point.position);
  std::optional<double>* texts[4] = {nullptr, &point.red, &point.green, &point.purple};
  for (Pattern pattern : kAllPatterns) {
    const std::size_t i = IndexOf(pattern);
    const double noise = 0.02 * std::sin(noiseSeed * 12.9898 + static_cast<double>(i) * 78.233);
    *texts[i] = ReadingLanes(
        LaneReadingText(counts[i] + FixedError(i, kmEast, kmNorth) + noise, pattern), pattern);
  }
  return point;
}

// `count` known marks spread evenly over the ground (a sunflower's spiral).
std::vector<KnownMark> MarksOverGround(int count) {
  std::vector<KnownMark> made;
  const double golden = kPi * (3.0 - std::sqrt(5.0));
  for (int n = 0; n < count; ++n) {
    const double r = kGroundKm * std::sqrt((n + 0.5) / count);
    const double a = golden * n;
    const Point point = ReceiverAt(r * std::cos(a), r * std::sin(a), n);
    KnownMark mark;
    mark.chain = Chain7B;
    mark.position = point.position;
    mark.red = point.red;
    mark.green = point.green;
    mark.purple = point.purple;
    made.push_back(mark);
  }
  return made;
}

const std::vector<KnownMark>& ThousandMarks() {
  static const std::vector<KnownMark> marks = MarksOverGround(kKnownMarks);
  return marks;
}

const Calibration& ThousandMarksCalibration() {
  static const Calibration calibration = BuildCalibration(ThousandMarks(), {});
  return calibration;
}

// The marks of each count asked for, made once.
const std::vector<KnownMark>& MarksOf(int count) {
  static std::map<int, std::vector<KnownMark>> made;
  auto it = made.find(count);
  if (it == made.end())
    it = made.emplace(count, MarksOverGround(count)).first;
  return it->second;
}

const Calibration& CalibrationOf(int count) {
  static std::map<int, Calibration> built;
  auto it = built.find(count);
  if (it == built.end())
    it = built.emplace(count, BuildCalibration(MarksOf(count), {})).first;
  return it->second;
}

void BM_BuildCalibrationOfThousandMarks(benchmark::State& state) {
  for (auto _ : state) {
    const Calibration calibration = BuildCalibration(ThousandMarks(), {});
    benchmark::DoNotOptimize(LeaveOneOutMetres(calibration, Chain7B));
  }
}
BENCHMARK(BM_BuildCalibrationOfThousandMarks)->Unit(benchmark::kMillisecond);

void BM_CorrectionAtAmongThousandMarks(benchmark::State& state) {
  const Calibration& calibration = ThousandMarksCalibration();
  const GeoPosition at = InGround(4.0, -7.0);
  for (auto _ : state)
    benchmark::DoNotOptimize(calibration.At(Chain7B, at));
}
BENCHMARK(BM_CorrectionAtAmongThousandMarks)->Unit(benchmark::kMicrosecond);

// The build alone (no report in metres) of arg known marks, and how it grows.
void BM_BuildCalibration(benchmark::State& state) {
  const std::vector<KnownMark>& marks = MarksOf(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(BuildCalibration(marks, {}));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildCalibration)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// The correction, and the lane error left, at positions among arg known
// marks, a new one each time (the marks' own places and between them).
void BM_CorrectionAt(benchmark::State& state) {
  const Calibration& calibration = CalibrationOf(static_cast<int>(state.range(0)));
  std::vector<GeoPosition> places;
  for (int k = 0; k < 64; ++k)
    places.push_back(InGround(30.0 * std::sin(0.7 * k), 30.0 * std::cos(1.3 * k)));
  std::size_t k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(calibration.At(Chain7B, places[k++ % places.size()]));
}
BENCHMARK(BM_CorrectionAt)
    ->Arg(25)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMicrosecond);

void BM_LaneErrorAt(benchmark::State& state) {
  const Calibration& calibration = CalibrationOf(static_cast<int>(state.range(0)));
  const GeoPosition at = InGround(4.0, -7.0);
  for (auto _ : state)
    benchmark::DoNotOptimize(calibration.LaneErrorAt(Chain7B, at));
}
BENCHMARK(BM_LaneErrorAt)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A row of three readings or of two (red and green), with its approximate
// position 2 km off, calculated without a calibration (arg 0) and with one of
// 1,000 known marks (arg 1), or of arg known marks.
CalculationRequest Row(bool three) {
  const Point point = ReceiverAt(12.0, 5.0, 0.5);
  CalculationRequest request;
  request.readings = {Chain7B, point.red, point.green, three ? point.purple : std::nullopt};
  request.position = InGround(13.5, 6.5);
  return request;
}

void CalculateRow(benchmark::State& state, bool three) {
  CalculationRequest request = Row(three);
  if (state.range(0) == 1)
    request.calibration = &ThousandMarksCalibration();
  else if (state.range(0) > 1)
    request.calibration = &CalibrationOf(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(Calculate(request));
}
void BM_CalculateThreeReadings(benchmark::State& state) {
  CalculateRow(state, true);
}
void BM_CalculateTwoReadings(benchmark::State& state) {
  CalculateRow(state, false);
}
BENCHMARK(BM_CalculateThreeReadings)
    ->Arg(0)
    ->Arg(25)
    ->Arg(1)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalculateTwoReadings)->Arg(0)->Arg(1)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skerrit
