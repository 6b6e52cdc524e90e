// Where a logbook's ground lies, and the step its fixed errors may take
// across a coastline.
//
// Positions are minutes of arc (latitude north, longitude east); distances
// kilometres, east and north of the ground's middle on a sphere; fixed
// errors lanes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/chain.h"
#include "engine/pattern.h"
#include "engine/position.h"

namespace skerrit::logbook {

// About the chain's middle; its middle kPastSlaveKm past a slave on the
// extension of that slave's baseline (beyond the slave, away from the
// master), the slave drawn for each chain; or its middle kFarOutKm from the
// chain's middle in a direction drawn for each chain; or its middle
// kBehindMasterKm behind the master, away from its slaves (against the mean
// of the directions to them), where the lines bend round the master.
enum class GroundPlace { Middle, PastSlave, FarOut, BehindMaster };
inline constexpr double kPastSlaveKm = 40.0;
inline constexpr double kFarOutKm = 170.0;
inline constexpr double kBehindMasterKm = 25.0;
const char* GroundPlaceName(GroundPlace place);  // "middle", "slave", "far", "rear"
std::optional<GroundPlace> GroundPlaceFromName(std::string_view name);

// The middle of the chain's ground for `seed`, in the area of positions.
GeoPosition GroundMiddle(ChainId chain, GroundPlace place, std::uint64_t seed);

// Kilometres east and north of `origin`, on a sphere: enough for a smooth
// field and for stepping starts.
struct LocalKm {
  double east;
  double north;
};
LocalKm KmFrom(GeoPosition origin, GeoPosition at);

// A sharp step in the fixed errors across a straight coastline, as where the
// signals' path turns from sea to land: per pattern 0.3 to 0.6 lane either
// way, reached over kStepWidthKm across the line (a smooth step), none on
// the sea side. The line crosses the ground within half its radius of the
// middle, at any angle.
inline constexpr double kStepWidthKm = 8.0;
inline constexpr double kSmallestStepLanes = 0.3;
inline constexpr double kLargestStepLanes = 0.6;
struct CoastStep {
  double normalEast = 0.0, normalNorth = 0.0;  // unit normal of the line, towards the land
  double offsetKm = 0.0;                       // the line's distance from the middle, along it
  std::array<double, 4> lanes{};               // the step, by pattern index

  double At(std::size_t patternIndex, LocalKm p) const;  // lanes
};
CoastStep DrawCoastStep(ChainId chain, std::uint64_t seed, double radiusKm);

}  // namespace skerrit::logbook
