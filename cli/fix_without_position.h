// A fix for a row that gives readings but no approximate position.
//
// Two hyperbolae may cross twice, and from a start far from the mark the
// iteration can settle on the wrong crossing, or on none. So the fix is
// sought from the middle of the chain's four stations and from eight starts
// around it, and only a position that the readings pin down is accepted:
// with three readings, one that all three agree with; with two, the only
// crossing that any start reaches.
#pragma once

#include "engine/lattice.h"

namespace skerrit::cli {

enum class FixSearch { Found, NotFound, Ambiguous };

// Around the middle, the other starts lie this far north or south and east
// or west, in minutes of arc.
inline constexpr double kStartLatStepMinutes = 30.0;
inline constexpr double kStartLonStepMinutes = 60.0;

// Crossings closer than this, in minutes of arc, are one crossing.
inline constexpr double kSameCrossingMinutes = 0.1;

// The middle of the chain's four stations, minutes of arc.
void ChainMiddle(ChainId chain, double& latMinutes, double& lonMinutes);

// Solves `record` (chain, readings and pair set; its position is ignored). On
// Found the record holds the fix and the pair used; with three readings the
// fix is taken once more from itself with the pair the geometry chooses
// there, as the dialog's user would to better it.
FixSearch FixWithoutPosition(FixRecord& record);

}  // namespace skerrit::cli
