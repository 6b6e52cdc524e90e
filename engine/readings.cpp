#include "engine/readings.h"

#include <cmath>

#include "engine/reading_text.h"
#include "engine/units.h"

namespace skerrit {
namespace {

// Lanes since the start of a pattern from the two distances of a position and
// the baseline, metres, and the wavelength, metres.
double LaneCount(double masterDistance, double slaveDistance, double baseline, double wavelength) {
  return ((masterDistance - slaveDistance) + baseline) / wavelength;
}

detail::SurfacePoint Prepared(GeoPosition position) {
  return detail::PrepareSurfacePoint(MinutesToRadians(position.latMinutes),
                                     MinutesToRadians(position.lonMinutes));
}

PatternPair ChoosePairAt(const PreparedChain& chain, const detail::SurfacePoint& position) {
  double azimuth[4];
  for (int i = 0; i < 4; ++i) {
    azimuth[i] = detail::SectionAzimuth(chain.station[i], position);
  }
  // How much wider a lane of each pattern is here than on its baseline: the
  // angle under which master and slave are seen closes as the factor grows.
  double expansion[4] = {};
  for (int k = 1; k <= 3; ++k) {
    expansion[k] = 1.0 / std::sin(std::fabs(azimuth[0] - azimuth[k]) * 0.5);
  }
  if (expansion[1] > expansion[2] && expansion[1] > expansion[3])
    return GreenPurple;
  if (expansion[2] > expansion[1] && expansion[2] > expansion[3])
    return RedPurple;
  return RedGreen;
}

std::array<double, 4> LaneCountsAt(const PreparedChain& chain, const detail::SurfacePoint& at) {
  std::array<double, 4> counts;
  counts.fill(std::nan(""));
  const double master = detail::EllipsoidDistance(chain.Master(), at);
  for (const Pattern pattern : kAllPatterns) {
    if (pattern == Pattern::Purple && !HasPurplePattern(chain.id))
      continue;
    counts[IndexOf(pattern)] =
        LaneCount(master, detail::EllipsoidDistance(chain.SlaveOf(pattern), at),
                  chain.BaselineOf(pattern), chain.WavelengthOf(pattern));
  }
  return counts;
}

}  // namespace

std::array<double, 4> LaneCountsAt(const PreparedChain& chain, GeoPosition position) {
  return LaneCountsAt(chain, Prepared(position));
}

std::array<double, 4> LaneCountsAt(ChainId chain, double latMinutes, double lonMinutes) {
  if (const std::optional<PreparedChain> prepared = PrepareChain(chain))
    return LaneCountsAt(*prepared, GeoPosition{latMinutes, lonMinutes});
  std::array<double, 4> none;
  none.fill(std::nan(""));
  return none;
}

PatternPair ChoosePair(const PreparedChain& chain, GeoPosition position) {
  return ChoosePairAt(chain, Prepared(position));
}

PatternPair ChoosePairAtRadians(const PreparedChain& chain, double latRadians, double lonRadians) {
  return ChoosePairAt(chain, detail::PrepareSurfacePoint(latRadians, lonRadians));
}

PositionReadings ReadingsAt(const PreparedChain& chain, GeoPosition position) {
  const detail::SurfacePoint at = Prepared(position);
  const std::array<double, 4> counts = LaneCountsAt(chain, at);
  PositionReadings readings;
  readings.red = LaneReadingText(counts[IndexOf(Pattern::Red)], Pattern::Red);
  readings.green = LaneReadingText(counts[IndexOf(Pattern::Green)], Pattern::Green);
  if (HasPurplePattern(chain.id)) {
    readings.purple = LaneReadingText(counts[IndexOf(Pattern::Purple)], Pattern::Purple);
    readings.pair = ChoosePairAt(chain, at);
  }
  return readings;
}

}  // namespace skerrit
