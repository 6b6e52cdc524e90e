// The lane count of a pattern at a position, as a receiver there would count
// it: the readings of a position and the checks of a fix share it.
#pragma once

#include "engine/lattice.h"

namespace skerrit {

// Lanes of `pattern` (1 red, 2 green, 3 purple) since the start of its zone
// A at (`latMinutes`, `lonMinutes`), minutes of arc: master distance minus
// slave distance plus the baseline, over the wavelength. The value that
// ComputeReadings writes as a reading text, unrounded. NaN for a chain outside
// the table, a pattern outside 1 to 3 and the purple pattern of "0A".
// Pure: the engine's working state is neither read nor written.
double LaneCountAt(ChainId chain, int pattern, double latMinutes, double lonMinutes);

}  // namespace skerrit
