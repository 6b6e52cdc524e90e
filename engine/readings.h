// The readings of a position: the lane count of each pattern there, as a
// receiver would count it, and the pair of patterns with the best crossing
// geometry there.
//
// Positions are minutes of arc (GeoPosition) unless a name says radians.
// Arrays of four are indexed by pattern number (1 red, 2 green, 3 purple; 0
// unused). Every function is pure.
#pragma once

#include <array>

#include "engine/position.h"
#include "engine/prepared_chain.h"
#include "engine/reading_set.h"

namespace skerrit {

// The lanes of each pattern since the start of its zone A at `position`:
// master distance minus slave distance plus the baseline, over the
// wavelength. NaN for the purple pattern of "0A".
std::array<double, 4> LaneCountsAt(const PreparedChain& chain, GeoPosition position);

// The same for a chain of the table at (`latMinutes`, `lonMinutes`); NaN for
// every pattern of a chain outside the table.
std::array<double, 4> LaneCountsAt(ChainId chain, double latMinutes, double lonMinutes);

// The pair with the best crossing geometry at `position`: it leaves out the
// pattern whose lanes are strictly widest there, RedGreen on a tie or a NaN.
// Never Auto. On "0A" this reads the copy of the green slave as a purple one:
// callers that name a pair there take RedGreen instead.
PatternPair ChoosePair(const PreparedChain& chain, GeoPosition position);

// The same at (`latRadians`, `lonRadians`).
PatternPair ChoosePairAtRadians(const PreparedChain& chain, double latRadians, double lonRadians);

// The lane counts of a position (LaneCountsAt) and the pair chosen there
// (ChoosePair; RedGreen on "0A"), from one look at it from each station.
struct LaneCountsAndPair {
  std::array<double, 4> counts;
  PatternPair pair = RedGreen;
};
LaneCountsAndPair LaneCountsAndPairAt(const PreparedChain& chain, GeoPosition position);

// The readings of a position and the pair named there.
struct PositionReadings {
  // The lane counts of the chain there (LaneCountsAt); none where a count is
  // not finite (a position on the equator), and purple always none on "0A".
  ReadingSet readings;
  PatternPair pair = RedGreen;  // ChoosePair there; RedGreen on "0A"
};
PositionReadings ReadingsAt(const PreparedChain& chain, GeoPosition position);

}  // namespace skerrit
