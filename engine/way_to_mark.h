// The way from the boat to a mark as a Decca skipper runs it down: the
// distance and the bearing from the boat, and per pattern the lanes still to
// run, the mark's reading less the boat's; hold one pattern's reading and run
// the other down to nothing.
//
// Positions are minutes of arc on the chains' datum; distance metres,
// bearing degrees true [0, 360); lanes as the readings count them
// (engine/reading_set.h), positive where the reading grows towards the mark.
// Pure.
#pragma once

#include <optional>

#include "engine/calibration.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"

namespace skerrit {

struct WayToMark {
  double metres = 0.0;          // along the geodesic, metres
  double bearingDegrees = 0.0;  // from the boat, degrees true, [0, 360)
  // Lanes left in each pattern, the mark's reading minus the boat's; none
  // for the purple pattern of "0A" and where a reading is not finite.
  std::optional<double> red, green, purple;
};

// The way from `boat` to `mark` on `chain`. With `calibration` (may be null)
// the readings are those a receiver shows, the fixed errors' correction at
// each end taken off, so that the lanes left are those its dials will run.
WayToMark WayBetween(const PreparedChain& chain, GeoPosition boat, GeoPosition mark,
                     const Calibration* calibration = nullptr);

}  // namespace skerrit
