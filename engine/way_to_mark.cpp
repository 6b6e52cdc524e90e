/*
 * Takes the lane readings at the boat from those at the mark, pattern by pattern, and sets the
 * differences beside the geodesic's length and azimuth. Both ends are read through the same
 * calibration, so a correction equal at both cancels, and only its change along the way alters the
 * lanes left.
 */
#include "engine/way_to_mark.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "engine/geodesic.h"
#include "engine/readings.h"

namespace skerrit {
namespace {

// The lanes a receiver shows at `position`: the lattice's count less the
// correction that would be added to a reading typed there.
std::array<double, 4> ReceiverLanes(const PreparedChain& chain, GeoPosition position,
                                    const Calibration* calibration) {
  std::array<double, 4> lanes = LaneCountsAt(chain, position);
  if (calibration == nullptr)
    return lanes;
  const CorrectionAt correction = calibration->At(chain.id, position);
  if (!correction.applies)
    return lanes;
  // Slot 0 is a filler that keeps the indices in step with the lanes: 1 red, 2 green, 3 purple. A
  // pattern without a correction loses 0.0.
  const std::optional<double> added[4] = {std::nullopt, correction.red, correction.green,
                                          correction.purple};
  for (std::size_t pattern = 1; pattern < lanes.size(); ++pattern)
    lanes[pattern] -= added[pattern].value_or(0.0);
  return lanes;
}

std::optional<double> Left(double atMark, double atBoat) {
  const double left = atMark - atBoat;
  // An infinite or NaN count at either end leaves a difference that is not finite, so one test
  // covers both. Otherwise 12.5 at the mark and 10.0 at the boat give 2.5.
  return std::isfinite(left) ? std::optional<double>(left) : std::nullopt;
}

}  // namespace

WayToMark WayBetween(const PreparedChain& chain, GeoPosition boat, GeoPosition mark,
                     const Calibration* calibration) {
  const Geodesic geodesic = GeodesicBetween(boat, mark);
  const std::array<double, 4> fromBoat = ReceiverLanes(chain, boat, calibration);
  const std::array<double, 4> atMark = ReceiverLanes(chain, mark, calibration);
  WayToMark way;
  way.metres = geodesic.metres;
  way.bearingDegrees = geodesic.azimuthDegrees;
  way.red = Left(atMark[1], fromBoat[1]);
  way.green = Left(atMark[2], fromBoat[2]);
  way.purple = Left(atMark[3], fromBoat[3]);
  return way;
}

}  // namespace skerrit
