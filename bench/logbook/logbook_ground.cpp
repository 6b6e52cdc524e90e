/*
 * Places a logbook's ground and draws the coastline step of its fixed errors, on spherical
 * formulas. Both draws seed a generator of their own from the seed, a stream number and the chain,
 * so neither depends on what else was drawn or in which order chains are handled. The step works
 * in kilometres from an origin, so a position goes through KmFrom, with the ground's middle as
 * origin, before CoastStep::At is asked for its lanes.
 */
#include "logbook_ground.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/calibration_fit.h"
#include "engine/units.h"
#include "logbook_draws.h"

namespace skerrit::logbook {
namespace {

constexpr double kKmPerMinute = 1.852;      // a minute of latitude
constexpr double kSphereRadiusKm = 6371.0;  // enough to step a ground's middle
constexpr std::uint64_t kGroundStream = 48;
constexpr std::uint64_t kStepStream = 64;
constexpr int kMostDirections = 1000;

// The position `km` from `from` along the great circle of `azimuth`
// (radians clockwise from north), on a sphere.
GeoPosition Stepped(GeoPosition from, double azimuth, double km) {
  const double lat1 = MinutesToRadians(from.latMinutes), lon1 = MinutesToRadians(from.lonMinutes);
  const double d = km / kSphereRadiusKm;
  const double lat2 =
      std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(azimuth));
  // atan2 keeps the quadrant, so steps westward come out with a negative change of longitude.
  const double lon2 = lon1 + std::atan2(std::sin(azimuth) * std::sin(d) * std::cos(lat1),
                                        std::cos(d) - std::sin(lat1) * std::sin(lat2));
  return {RadiansToMinutes(lat2), RadiansToMinutes(lon2)};
}

// The azimuth at `from` of the great circle to `to`, radians clockwise
// from north, on a sphere.
double AzimuthRadians(GeoPosition from, GeoPosition to) {
  const double lat1 = MinutesToRadians(from.latMinutes), lon1 = MinutesToRadians(from.lonMinutes);
  const double lat2 = MinutesToRadians(to.latMinutes), lon2 = MinutesToRadians(to.lonMinutes);
  return std::atan2(
      std::sin(lon2 - lon1) * std::cos(lat2),
      std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(lon2 - lon1));
}

// The chain table holds radians, positions are minutes. Station 0 is the master and a slave stands
// at its pattern's index, which the callers below rely on.
GeoPosition StationOf(ChainId chain, std::size_t station) {
  const ChainEntry& entry = ChainTable[chain];
  return {RadiansToMinutes(entry.stationLat[station]), RadiansToMinutes(entry.stationLon[station])};
}

}  // namespace

const char* GroundPlaceName(GroundPlace place) {
  switch (place) {
    case GroundPlace::Middle:
      return "middle";
    case GroundPlace::PastSlave:
      return "slave";
    case GroundPlace::FarOut:
      return "far";
    case GroundPlace::BehindMaster:
      return "rear";
  }
  return "";
}

std::optional<GroundPlace> GroundPlaceFromName(std::string_view name) {
  // Names are compared through GroundPlaceName, so the two directions cannot disagree; a new place
  // must be added to this list as well as to the switch there.
  for (GroundPlace place : {GroundPlace::Middle, GroundPlace::PastSlave, GroundPlace::FarOut,
                            GroundPlace::BehindMaster})
    if (name == GroundPlaceName(place))
      return place;
  return std::nullopt;
}

GeoPosition GroundMiddle(ChainId chain, GroundPlace place, std::uint64_t seed) {
  const GeoPosition middle = *ChainMiddle(chain);
  Draws draws(seed * kSeedSpread + kGroundStream + static_cast<std::uint64_t>(chain));
  switch (place) {
    case GroundPlace::Middle:
      return middle;
    case GroundPlace::PastSlave: {
      const std::vector<Pattern> slaves = PatternsOfChain(chain);
      const std::size_t slave = IndexOf(slaves[draws.Index(slaves.size())]);
      const GeoPosition at = StationOf(chain, slave);
      // Beyond the slave, away from the master: the reverse of the way back.
      const double away = AzimuthRadians(at, StationOf(chain, 0)) + kPi;
      return Stepped(at, away, kPastSlaveKm);
    }
    case GroundPlace::FarOut:
      // Each try takes the next number of the same stream, so a seed still gives one ground. The
      // bound ends the search where no direction drawn lands in the area, and the chain's middle
      // then serves.
      for (int tries = 0; tries < kMostDirections; ++tries) {
        const GeoPosition out = Stepped(middle, draws.Uniform(0.0, 2.0 * kPi), kFarOutKm);
        if (InAreaOfPositions(out.latMinutes, out.lonMinutes))
          return out;
      }
      return middle;
    case GroundPlace::BehindMaster: {
      const GeoPosition master = StationOf(chain, 0);
      double east = 0.0, north = 0.0;
      // Unit vectors are summed, not angles, because azimuths wrap: slaves at 350 and 10 degrees
      // average to north this way, where the plain mean of the angles would be 180. The half turn
      // added below then points away from them.
      for (const Pattern pattern : PatternsOfChain(chain)) {
        const double towards = AzimuthRadians(master, StationOf(chain, IndexOf(pattern)));
        east += std::sin(towards);
        north += std::cos(towards);
      }
      return Stepped(master, std::atan2(east, north) + kPi, kBehindMasterKm);
    }
  }
  return middle;
}

LocalKm KmFrom(GeoPosition origin, GeoPosition at) {
  // The origin's latitude scales every longitude, so the grid is flat and fits best near the
  // origin. At 60 degrees north a minute of longitude counts 0.926 km.
  const double cosLat = std::cos(origin.latMinutes / 60.0 * kPi / 180.0);
  return {(at.lonMinutes - origin.lonMinutes) * cosLat * kKmPerMinute,
          (at.latMinutes - origin.latMinutes) * kKmPerMinute};
}

double CoastStep::At(std::size_t patternIndex, LocalKm p) const {
  const double across = p.east * normalEast + p.north * normalNorth - offsetKm;
  // Half is added to centre the ramp on the line: 4 km to the sea side gives 0, the line itself
  // 0.5, 4 km to the land side 1. At 2 km inland s is 0.75 and the cubic gives 0.84 of the full
  // step, with no kink at either end.
  const double s = std::clamp(across / kStepWidthKm + 0.5, 0.0, 1.0);
  return lanes[patternIndex] * s * s * (3.0 - 2.0 * s);
}

CoastStep DrawCoastStep(ChainId chain, std::uint64_t seed, double radiusKm) {
  Draws draws(seed * kSeedSpread + kStepStream + static_cast<std::uint64_t>(chain));
  CoastStep step;
  // The order of the draws is part of the logbook: angle, offset, then the patterns. Another draw
  // put in between would change the coastline or steps of every seed.
  const double angle = draws.Uniform(0.0, 2.0 * kPi);
  // The angle runs clockwise from north, hence the sine for east. The normal has unit length,
  // which keeps the distance across the line in kilometres.
  step.normalEast = std::sin(angle);
  step.normalNorth = std::cos(angle);
  step.offsetKm = draws.Uniform(-0.5, 0.5) * radiusKm;
  // Patterns the chain lacks keep the 0 they were initialised with.
  for (Pattern pattern : PatternsOfChain(chain))
    step.lanes[IndexOf(pattern)] =
        draws.Sign() * draws.Uniform(kSmallestStepLanes, kLargestStepLanes);
  return step;
}

}  // namespace skerrit::logbook
