// ComputeReadings and SolveFix over 1,024 varied positions, each beside its
// floor: the same calls of the mathematical library (same functions, same
// count, same arguments) that one call of it makes, replayed alone. The ratio
// of the two medians is how far the engine is from its arithmetic.
//
// The arguments are found by walking the engine's arithmetic here, call by
// call; each walk is checked against the engine's own result to the last bit
// (a walk that does not reproduce the engine stops the benchmark with an
// error), so no call can be missing or given another argument unnoticed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/ellipsoid.h"
#include "engine/fix_step.h"
#include "engine/prepared_chain.h"
#include "engine/surface_point.h"
#include "engine/units.h"
#include "record/lattice.h"

namespace skerrit {
namespace {

using detail::SurfacePoint;

constexpr std::size_t kInputs = 1024;

// The arguments of every call of one engine call, by function. sin and cos of
// one argument are one sincos, as the compiler makes them; sqrt is an
// instruction, replayed as the engine has it.
struct LibmCalls {
  std::vector<double> sincos, sin, cos, atan, asin, sqrt;
};

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The walks below record the calls of engine/geometry.cpp's expressions and
// return what the engine would; false when that is not what it gives.
SurfacePoint WalkPoint(double lat, double lon, LibmCalls& calls, bool& same) {
  calls.sincos.push_back(lat);
  const double t = std::sin(lat) / std::cos(lat);
  calls.atan.push_back(t * detail::kAxisRatio);
  const double beta = std::atan(t * detail::kAxisRatio);
  calls.sincos.push_back(beta);
  calls.sincos.push_back(lon);
  const double s = std::sin(lat);
  calls.sqrt.push_back(1.0 - (s * s) * detail::kEccentricitySq);
  const SurfacePoint point = detail::PrepareSurfacePoint(lat, lon);
  same = same && SameBits(point.sinBeta, std::sin(beta)) &&
         SameBits(point.primeVertical,
                  detail::kSemiMajor / std::sqrt(1.0 - (s * s) * detail::kEccentricitySq));
  return point;
}

// `back`: the way back of a pair whose way there took the sine and cosine
// of the longitude difference, which the engine reuses.
double WalkAzimuth(const SurfacePoint& from, const SurfacePoint& to, LibmCalls& calls, bool& same,
                   bool back = false) {
  const double dlon = from.lon - to.lon;
  const double q = to.tanBeta / from.tanBeta;
  const double k = q * detail::kAxisRatioSq + (from.cosBeta * detail::kEccentricitySq) / to.cosBeta;
  if (!back)
    calls.sincos.push_back(dlon);
  const double sin_dlon = std::sin(dlon);
  const double north_factor = from.sinLat * (std::cos(dlon) - k);
  double azimuth = 0.0;  // coincident points and points on one meridian call no arc tangent
  if (!(sin_dlon == 0.0 && north_factor == 0.0)) {
    calls.atan.push_back(sin_dlon / north_factor);
    const double a = std::atan(sin_dlon / north_factor);
    const double north = -north_factor;
    if (std::isnan(a) || north > 0.0)
      azimuth = a < 0.0 ? a + detail::kTwoPi : a + 0.0;
    else if (north < 0.0)
      azimuth = a + detail::kPi;
    else
      azimuth = -sin_dlon > 0.0 ? detail::kHalfPi
                                : (-sin_dlon < 0.0 ? detail::kPi + detail::kHalfPi : 0.0);
  }
  const double engine = detail::SectionAzimuth(from, to);
  same = same && (SameBits(azimuth, engine) || (std::isnan(azimuth) && std::isnan(engine)));
  return engine;
}

double WalkDistance(const SurfacePoint& from, const SurfacePoint& to, LibmCalls& calls,
                    bool& same) {
  const double azimuth = WalkAzimuth(from, to, calls, same);
  const double back_azimuth = azimuth > detail::kPi ? azimuth - detail::kPi : azimuth + detail::kPi;
  const double dx = from.x - to.x;
  const double dy = from.y - to.y;
  const double dz = from.z - to.z;
  const double chord_sq = ((dx * dx) + (dy * dy)) + (dz * dz);
  calls.cos.push_back(azimuth);
  calls.cos.push_back(back_azimuth);
  const double u1 = from.cosLat * std::cos(azimuth);
  const double r1 = from.primeVertical / ((u1 * u1) * detail::kOnePlusSecondEccSq);
  const double u2 = to.cosLat * std::cos(back_azimuth);
  const double r2 = to.primeVertical / ((u2 * u2) * detail::kOnePlusSecondEccSq);
  const double s = r1 + r2;
  calls.sqrt.push_back(chord_sq);
  calls.asin.push_back(std::sqrt(chord_sq) / s);
  const double distance = std::asin(std::sqrt(chord_sq) / s) * s;
  same = same && SameBits(distance, detail::EllipsoidDistance(from, to));
  return distance;
}

// One ComputeReadings: the position, the distance from each station (each
// with the azimuth the pair choice reuses), and the pair's three sines.
void WalkReadings(const PreparedChain& chain, GeoPosition position, LibmCalls& calls, bool& same) {
  const SurfacePoint at = WalkPoint(MinutesToRadians(position.latMinutes),
                                    MinutesToRadians(position.lonMinutes), calls, same);
  const int stations = HasPurplePattern(chain.id) ? 4 : 3;
  double azimuth[4] = {};
  for (int i = 0; i < stations; ++i) {
    WalkDistance(chain.station[i], at, calls, same);
    azimuth[i] = detail::SectionAzimuth(chain.station[i], at);
  }
  if (!HasPurplePattern(chain.id))
    return;
  for (int k = 1; k <= 3; ++k) {
    calls.sin.push_back(std::fabs(azimuth[0] - azimuth[k]) * 0.5);
  }
}

// One SolveFix with `pair`: every step's position, its three distances and
// azimuths, the azimuths back (on the sine and cosine of the way there), and
// their sines and cosines. The steps are the engine's own
// (FixCorrection); the walk stops where SolveFix stops.
void WalkFix(const PreparedChain& chain, const FixRecord& record, LibmCalls& calls, bool& same) {
  const ReadingOffsets offsets = OffsetsOfReadings(chain, record);
  const auto [i, j] = PatternsOf(record.pair);
  double lat = MinutesToRadians(record.latMinutes);
  double lon = MinutesToRadians(record.lonMinutes);
  for (int step = 0; step < kMaxFixSteps; ++step) {
    const SurfacePoint at = WalkPoint(lat, lon, calls, same);
    WalkDistance(chain.Master(), at, calls, same);
    WalkDistance(chain.SlaveOf(i), at, calls, same);
    WalkDistance(chain.SlaveOf(j), at, calls, same);
    for (const SurfacePoint* station : {&chain.Master(), &chain.SlaveOf(i), &chain.SlaveOf(j)}) {
      calls.sincos.push_back(WalkAzimuth(at, *station, calls, same, true));
    }
    const detail::FixStep correction = detail::FixCorrection(chain, offsets, at, i, j);
    lat = lat + correction.latRadians;
    lon = lon + correction.lonRadians;
    const double lat_degrees = correction.latRadians * kDegreesPerRadian;
    const double lon_degrees = correction.lonRadians * kDegreesPerRadian;
    if (!std::isfinite(lat_degrees) || !std::isfinite(lon_degrees))
      return;
    if (std::fabs(lat_degrees * kArcSecondsPerDegree) <= kSettledArcSeconds &&
        std::fabs(lon_degrees * kArcSecondsPerDegree) <= kSettledArcSeconds) {
      FixRecord solved = record;
      same = same && SolveFix(solved) == 1 && SameBits(solved.latMinutes, RadiansToMinutes(lat)) &&
             SameBits(solved.lonMinutes, RadiansToMinutes(lon));
      return;
    }
  }
  same = false;  // the inputs below all settle
}

// The calls of each input, flattened: input n's calls of one function are
// [begin[n], begin[n + 1]) of that function's arguments.
struct Replay {
  std::vector<double> sincos, sin, cos, atan, asin, sqrt;
  struct Begin {
    std::size_t sincos, sin, cos, atan, asin, sqrt;
  };
  std::vector<Begin> begin;

  void Add(const LibmCalls& calls) {
    begin.push_back({sincos.size(), sin.size(), cos.size(), atan.size(), asin.size(), sqrt.size()});
    sincos.insert(sincos.end(), calls.sincos.begin(), calls.sincos.end());
    sin.insert(sin.end(), calls.sin.begin(), calls.sin.end());
    cos.insert(cos.end(), calls.cos.begin(), calls.cos.end());
    atan.insert(atan.end(), calls.atan.begin(), calls.atan.end());
    asin.insert(asin.end(), calls.asin.begin(), calls.asin.end());
    sqrt.insert(sqrt.end(), calls.sqrt.begin(), calls.sqrt.end());
  }
  void Close() {
    begin.push_back({sincos.size(), sin.size(), cos.size(), atan.size(), asin.size(), sqrt.size()});
  }

  // The calls of input n; the sum keeps every result alive.
  double Run(std::size_t n) const {
    const Begin& b = begin[n];
    const Begin& e = begin[n + 1];
    double sum = 0.0;
    for (std::size_t k = b.sincos; k < e.sincos; ++k) {
      double s;
      double c;
      ::sincos(sincos[k], &s, &c);
      sum += s + c;
    }
    for (std::size_t k = b.sin; k < e.sin; ++k) {
      sum += std::sin(sin[k]);
    }
    for (std::size_t k = b.cos; k < e.cos; ++k) {
      sum += std::cos(cos[k]);
    }
    for (std::size_t k = b.atan; k < e.atan; ++k) {
      sum += std::atan(atan[k]);
    }
    for (std::size_t k = b.asin; k < e.asin; ++k) {
      sum += std::asin(asin[k]);
    }
    for (std::size_t k = b.sqrt; k < e.sqrt; ++k) {
      sum += std::sqrt(sqrt[k]);
    }
    return sum;
  }
};

// 256 positions on each chain, scattered over 2 degrees of latitude and 3 of
// longitude about its middle (a fixed sequence, the same every run).
std::vector<FixRecord> VariedPositions() {
  std::vector<FixRecord> records;
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  const auto uniform = [&state] {  // xorshift64, in [-1, 1)
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) * 0x1.0p-52 - 1.0;
  };
  for (const ChainId chain : {Chain7B, Chain10B, Chain0A, Chain9B}) {
    const GeoPosition middle = *ChainMiddle(chain);
    for (std::size_t kept = 0; kept < kInputs / 4;) {
      FixRecord record;
      record.chain = chain;
      record.latMinutes = middle.latMinutes + 60.0 * uniform();
      record.lonMinutes = middle.lonMinutes + 90.0 * uniform();
      // Kept where a fix from 5 minutes of arc north and east settles.
      FixRecord fix = record;
      ComputeReadings(fix);
      fix.latMinutes += 5.0;
      fix.lonMinutes += 5.0;
      if (SolveFix(fix) == 1) {
        records.push_back(record);
        ++kept;
      }
    }
  }
  return records;
}

struct Inputs {
  std::vector<FixRecord> positions;  // for ComputeReadings
  std::vector<FixRecord> fixes;      // their readings from 5' north and east, the pair named there
  Replay readingsFloor, fixFloor;
  bool same = true;  // every walk reproduced the engine
};

const Inputs& TheInputs() {
  static const Inputs inputs = [] {
    Inputs in;
    in.positions = VariedPositions();
    for (const FixRecord& position : in.positions) {
      const PreparedChain chain = *PrepareChain(position.chain);
      LibmCalls readings;
      WalkReadings(chain, GeoPosition{position.latMinutes, position.lonMinutes}, readings, in.same);
      in.readingsFloor.Add(readings);
      FixRecord fix = position;
      ComputeReadings(fix);
      fix.latMinutes += 5.0;
      fix.lonMinutes += 5.0;
      in.fixes.push_back(fix);
      LibmCalls solve;
      WalkFix(chain, fix, solve, in.same);
      in.fixFloor.Add(solve);
    }
    in.readingsFloor.Close();
    in.fixFloor.Close();
    return in;
  }();
  return inputs;
}

// Made before the benchmarks run, so that none of them times it (and a
// profiler that counts inside the benchmarks alone sees the timed calls only).
const Inputs& kMadeAtStart = TheInputs();

bool Ready(benchmark::State& state, const Inputs& in) {
  if (!in.same)
    state.SkipWithError("the floor's walk does not reproduce the engine");
  return in.same;
}

void BM_ComputeReadings(benchmark::State& state) {
  const Inputs& in = TheInputs();
  if (!Ready(state, in))
    return;
  std::size_t n = 0;
  for (auto _ : state) {
    FixRecord record = in.positions[n];
    ComputeReadings(record);
    benchmark::DoNotOptimize(record);
    n = (n + 1) % kInputs;
  }
}
BENCHMARK(BM_ComputeReadings);

void BM_ComputeReadingsFloor(benchmark::State& state) {
  const Inputs& in = TheInputs();
  if (!Ready(state, in))
    return;
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(in.readingsFloor.Run(n));
    n = (n + 1) % kInputs;
  }
}
BENCHMARK(BM_ComputeReadingsFloor);

void BM_SolveFix(benchmark::State& state) {
  const Inputs& in = TheInputs();
  if (!Ready(state, in))
    return;
  std::size_t n = 0;
  for (auto _ : state) {
    FixRecord record = in.fixes[n];
    benchmark::DoNotOptimize(SolveFix(record));
    benchmark::DoNotOptimize(record);
    n = (n + 1) % kInputs;
  }
}
BENCHMARK(BM_SolveFix);

void BM_SolveFixFloor(benchmark::State& state) {
  const Inputs& in = TheInputs();
  if (!Ready(state, in))
    return;
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(in.fixFloor.Run(n));
    n = (n + 1) % kInputs;
  }
}
BENCHMARK(BM_SolveFixFloor);

}  // namespace
}  // namespace skerrit
