// Two hyperbolae of a chain may cross twice. A fix that starts far from the
// mark (at the middle of the chain, when the row gives no approximate
// position) can settle on the other crossing; with three readings the one not
// used for the fix tells the two apart.
#pragma once

#include "engine/lattice.h"

namespace skerrit::cli {

// Readings that differ by no more than this, in lanes, agree: many times
// what three decimals of a lane and of a minute of arc can explain, and far
// less than the difference at another crossing.
inline constexpr double kAgreeingLanes = 0.1;

// True when every reading of `fix` (the purple one only on a chain with a
// purple pattern) agrees with the readings at its position.
bool FixAgreesWithReadings(const FixRecord& fix);

}  // namespace skerrit::cli
