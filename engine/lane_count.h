// The lane count of a pattern at a position, as a receiver there would count
// it: the readings of a position and the checks of a fix share it.
#pragma once

#include <array>

#include "engine/lattice.h"

namespace skerrit {

// The lanes of each pattern since the start of its zone A at (`latMinutes`,
// `lonMinutes`), minutes of arc, indexed by pattern (1 red, 2 green, 3 purple;
// 0 unused): master distance minus slave distance plus the baseline, over the
// wavelength. The values that ComputeReadings writes as reading texts,
// unrounded. NaN for the purple pattern of "0A" and every pattern of a chain
// outside the table. Pure: the engine's working state is neither read nor
// written.
std::array<double, 4> LaneCountsAt(ChainId chain, double latMinutes, double lonMinutes);

}  // namespace skerrit
