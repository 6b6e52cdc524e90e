// The logbook's random draws: uniform and normal numbers from a generator
// whose sequence the standard fixes, so a seed gives the same logbook with
// any standard library, and the streams a seed is spread into.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>

namespace skerrit::logbook {

inline constexpr double kPi = 3.14159265358979323846;

// A seed times this, plus a stream's number, seeds that stream: 2^64 over
// the golden ratio, so the streams of neighbouring seeds do not overlap.
inline constexpr std::uint64_t kSeedSpread = 0x9E3779B97F4A7C15u;

class Draws {
 public:
  explicit Draws(std::uint64_t seed) : engine_(seed) {}
  double Uniform() {  // [0, 1)
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
  }
  double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
  double Sign() { return Uniform() < 0.5 ? -1.0 : 1.0; }
  double Normal() {  // Box-Muller, one of the pair
    const double u = 1.0 - Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * kPi * Uniform());
  }
  std::size_t Index(std::size_t count) {
    return static_cast<std::size_t>(Uniform() * static_cast<double>(count));
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace skerrit::logbook
