// Reading a file of marks (marks/mark_file.h) from 1,000 to 200,000 marks, the
// most a file may hold: a GPS's CSV (name, chain, three readings, WGS84
// degrees) and the converter's own GPX (a waypoint with its name and the
// description --format gpx writes), written once into TMPDIR (or /tmp) and
// read from there. Marks per second are the counter; memory is measured
// around it with /usr/bin/time (docs/performance.md).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "marks/mark_file.h"

namespace skerrit::marks {
namespace {

std::string Folder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

// The i-th mark's WGS84 degrees, spread over the Kattegat.
std::string Degrees(long i, double from, double span) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", from + span * static_cast<double>(i % 997) / 997.0);
  return text;
}

std::string WriteMarks(long marks, bool gpx) {
  const std::string path = Folder() + "/skerrit_mark_file_bench_" + std::to_string(getpid()) + "_" +
                           std::to_string(marks) + (gpx ? ".gpx" : ".csv");
  std::ofstream out(path, std::ios::binary);
  if (gpx)
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"skerrit-convert\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  else
    out << "name,chain,red,green,purple,wgs84_lat,wgs84_lon\n";
  for (long i = 0; i < marks; ++i) {
    const std::string lat = Degrees(i, 55.5, 1.5), lon = Degrees(i / 997, 10.5, 1.5);
    if (gpx)
      out << "  <wpt lat=\"" << lat << "\" lon=\"" << lon << "\"><name>K" << i
          << "</name><desc>Kæde 7B, rød 1E 11.035, grøn 1C 35.807, violet 1A 53.235, "
             "Rød/Grøn, usikkerhed ±408 m (95 %), skæring 61°, rest -0.01, uden "
             "korrektion</desc></wpt>\n";
    else
      out << 'K' << i << ",7B,1E 11.035,1C 35.807,1A 53.235," << lat << ',' << lon << '\n';
  }
  if (gpx)
    out << "</gpx>\n";
  return path;
}

void ReadMarks(benchmark::State& state, bool gpx) {
  const long marks = state.range(0);
  const std::string path = WriteMarks(marks, gpx);
  for (auto _ : state) {
    files::Result<MarkFile> file = ReadMarkFile(path);
    if (!file || static_cast<long>(file->rows.size()) != marks) {
      state.SkipWithError(file ? "not every mark read" : file.Reason().c_str());
      break;
    }
    benchmark::DoNotOptimize(file->rows.data());
  }
  std::remove(path.c_str());
  state.counters["marks/s"] = benchmark::Counter(static_cast<double>(marks * state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void BM_ReadCsvMarks(benchmark::State& state) {
  ReadMarks(state, false);
}
void BM_ReadGpxMarks(benchmark::State& state) {
  ReadMarks(state, true);
}

BENCHMARK(BM_ReadCsvMarks)->Arg(1000)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGpxMarks)->Arg(1000)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skerrit::marks

BENCHMARK_MAIN();
