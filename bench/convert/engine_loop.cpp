// The floor for skerrit-convert: the engine's calculation of every row of a
// file, in a plain loop over requests prepared beforehand, so that the
// converter's rows per second can be set against it.
//
//   skerrit_convert_loop FILE [Google Benchmark options]
//
// FILE is one that generate_rows.py writes: a header
// "name,chain,red,green,purple,lat,lon" and rows without quotes. The texts are
// tested and normalised as the converter tests them, outside the timing; the
// timed loop is one Calculate per row, as the converter calls it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calculation.h"
#include "engine/chain.h"
#include "engine/pattern.h"
#include "text/angle_text.h"
#include "text/field_rules.h"
#include "text/lane_reading.h"
#include "text/reading_text.h"

namespace skerrit {
namespace {

constexpr std::string_view kHeader = "name,chain,red,green,purple,lat,lon";
constexpr std::size_t kColumns = 7;

std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t comma = line.find(',');
    fields.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos)
      return fields;
    line.remove_prefix(comma + 1);
  }
}

// The request of a row as the converter makes it; none for a row that the
// converter refuses before the calculation.
std::optional<CalculationRequest> RequestOf(const std::vector<std::string_view>& f) {
  CalculationRequest request;
  const std::optional<ChainId> chain = ChainFromName(f[1]);
  if (!chain)
    return std::nullopt;
  request.readings.chain = *chain;
  const Pattern patterns[] = {Pattern::Red, Pattern::Green, Pattern::Purple};
  for (std::size_t i = 0; i < 3; ++i) {
    CheckedText checked = NormalizedReading(std::string(f[2 + i]), patterns[i]);
    if (!checked.accepted)
      return std::nullopt;
    LanesOf(request.readings, patterns[i]) = ReadingLanes(checked.text, patterns[i]);
  }
  const bool anyReading = !f[2].empty() || !f[3].empty() || !f[4].empty();
  if (!(anyReading && f[5].empty() && f[6].empty())) {
    const CheckedText lat = ValidatedPosition(std::string(f[5]), PositionKind::Latitude);
    const CheckedText lon = ValidatedPosition(std::string(f[6]), PositionKind::Longitude);
    if (!lat.accepted || !lon.accepted)
      return std::nullopt;
    request.position = GeoPosition{ParseAngleText(lat.text), ParseAngleText(lon.text)};
  }
  return request;
}

}  // namespace
}  // namespace skerrit

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE [benchmark options]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  std::string line;
  if (!std::getline(in, line) || line != skerrit::kHeader) {
    std::fprintf(stderr, "%s: not a file of generate_rows.py\n", argv[1]);
    return 2;
  }
  std::vector<skerrit::CalculationRequest> requests;
  std::size_t rows = 0;
  while (std::getline(in, line)) {
    ++rows;
    const std::vector<std::string_view> fields = skerrit::Split(line);
    if (fields.size() != skerrit::kColumns)
      continue;
    if (std::optional<skerrit::CalculationRequest> request = skerrit::RequestOf(fields))
      requests.push_back(std::move(*request));
  }
  // Each iteration is the whole file; rows per second count every row read,
  // as the converter's do.
  benchmark::RegisterBenchmark(
      "Calculate/file",
      [&](benchmark::State& state) {
        for (auto _ : state) {
          for (const skerrit::CalculationRequest& request : requests)
            benchmark::DoNotOptimize(skerrit::Calculate(request));
        }
        state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows));
      })
      ->Unit(benchmark::kSecond)
      ->Iterations(1)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
