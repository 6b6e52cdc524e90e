#include "engine/readings.h"

#include <cmath>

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

// The pair from the azimuths at each station of a position (radians,
// indexed by station).
PatternPair ChoosePairFrom(const double (&azimuth)[4]) {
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

PatternPair ChoosePairAt(const PreparedChain& chain, const detail::SurfacePoint& position) {
  const detail::SurfacePoint* const from[4] = {&chain.station[0], &chain.station[1],
                                               &chain.station[2], &chain.station[3]};
  const detail::SurfacePoint* const to[4] = {&position, &position, &position, &position};
  double azimuth[4];
  detail::SectionAzimuths(from, to, 4, azimuth);
  return ChoosePairFrom(azimuth);
}

// What each station of the chain sees of a position: the azimuth there
// (radians) and the distance (metres), indexed by station; the purple slave
// of "0A" is left out (zero).
struct StationsSeen {
  double azimuth[4] = {};
  double distance[4] = {};
};

StationsSeen SeenFromStations(const PreparedChain& chain, const detail::SurfacePoint& at) {
  StationsSeen seen;
  const int stations = HasPurplePattern(chain.id) ? 4 : 3;
  const detail::SurfacePoint* const from[4] = {&chain.station[0], &chain.station[1],
                                               &chain.station[2], &chain.station[3]};
  const detail::SurfacePoint* const to[4] = {&at, &at, &at, &at};
  // The distances' own azimuths, which the pair choice reuses.
  detail::SectionAzimuths(from, to, stations, seen.azimuth);
  detail::EllipsoidDistancesAlong(from, to, stations, seen.azimuth, seen.distance);
  return seen;
}

std::array<double, 4> LaneCountsFrom(const PreparedChain& chain, const StationsSeen& seen) {
  std::array<double, 4> counts;
  counts.fill(std::nan(""));
  for (const Pattern pattern : kAllPatterns) {
    if (pattern == Pattern::Purple && !HasPurplePattern(chain.id))
      continue;
    counts[IndexOf(pattern)] = LaneCount(seen.distance[0], seen.distance[IndexOf(pattern)],
                                         chain.BaselineOf(pattern), chain.WavelengthOf(pattern));
  }
  return counts;
}

}  // namespace

std::array<double, 4> LaneCountsAt(const PreparedChain& chain, GeoPosition position) {
  return LaneCountsFrom(chain, SeenFromStations(chain, Prepared(position)));
}

std::array<double, 4> LaneCountsAt(ChainId chain, double latMinutes, double lonMinutes) {
  if (const PreparedChain* const prepared = PreparedChainOf(chain))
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

LaneCountsAndPair LaneCountsAndPairAt(const PreparedChain& chain, GeoPosition position) {
  const StationsSeen seen = SeenFromStations(chain, Prepared(position));
  LaneCountsAndPair result;
  result.counts = LaneCountsFrom(chain, seen);
  if (HasPurplePattern(chain.id))
    result.pair = ChoosePairFrom(seen.azimuth);
  return result;
}

PositionReadings ReadingsAt(const PreparedChain& chain, GeoPosition position) {
  const LaneCountsAndPair at = LaneCountsAndPairAt(chain, position);
  PositionReadings readings;
  readings.readings.chain = chain.id;
  for (const Pattern pattern : kAllPatterns)
    if (std::isfinite(at.counts[IndexOf(pattern)]))
      LanesOf(readings.readings, pattern) = at.counts[IndexOf(pattern)];
  readings.pair = at.pair;
  return readings;
}

}  // namespace skerrit
