// The cost of reading one line of gpsd's: a position report, a sky view of
// twelve satellites, and a hostile line refused (a latitude that is not a
// number). At 10 reports a second these are what each second costs the
// window and skerrit-gps before the calculation.
#include <benchmark/benchmark.h>

#include <string>

#include "gps/gpsd_message.h"

namespace {

const std::string kPosition =
    R"({"class":"TPV","device":"/dev/ttyUSB0","mode":3,"time":"2027-01-04T12:30:01.250Z",)"
    R"("ept":0.005,"lat":55.666066667,"lon":10.835020000,"altHAE":52.000,"altMSL":12.000,)"
    R"("alt":12.000,"track":90.0000,"magtrack":93.1,"speed":10.289,"climb":0.000,"eps":0.81,)"
    R"("epc":2.40,"geoidSep":40.000,"eph":8.1,"sep":12.3})";

std::string Sky() {
  std::string sky =
      R"({"class":"SKY","device":"/dev/ttyUSB0","xdop":0.55,"ydop":0.71,"vdop":1.30,)"
      R"("tdop":0.80,"hdop":0.90,"gdop":1.80,"pdop":1.60,"nSat":12,"uSat":9,"satellites":[)";
  for (int prn = 1; prn <= 12; ++prn)
    sky += std::string(prn > 1 ? "," : "") + R"({"PRN":)" + std::to_string(prn) +
           R"(,"el":45.0,"az":180.0,"ss":40.0,"used":)" + (prn <= 9 ? "true" : "false") +
           R"(,"gnssid":0,"svid":)" + std::to_string(prn) + "}";
  return sky + "]}";
}

const std::string kHostile = R"({"class":"TPV","mode":3,"lat":NaN,"lon":10.8,"speed":4.1})";

void Parse(benchmark::State& state, const std::string& line) {
  for (auto _ : state)
    benchmark::DoNotOptimize(skerrit::gps::ParseGpsdLine(line));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(line.size()));
}

void BM_PositionReport(benchmark::State& state) {
  Parse(state, kPosition);
}
void BM_SkyView(benchmark::State& state) {
  Parse(state, Sky());
}
void BM_HostileLine(benchmark::State& state) {
  Parse(state, kHostile);
}

BENCHMARK(BM_PositionReport);
BENCHMARK(BM_SkyView);
BENCHMARK(BM_HostileLine);

}  // namespace

BENCHMARK_MAIN();
