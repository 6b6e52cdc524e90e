// The iteration of SolveFix with a choice of when to give up and its readings
// read once, for the fix search inside engine/.
#pragma once

#include "engine/lattice.h"

namespace skerrit::detail {

enum class FixSearchMode {
  // As SolveFix: up to kMaxFixSteps steps, wherever they lead.
  UpToTheStepBound,
  // Also gives up as soon as a step leaves the area of positions that a fix
  // must lie in. A search from many starts uses it: a start that has run out
  // of the area nearly never comes back to settle, and running it to the step
  // bound took a third of the search's time.
  WhileInTheArea,
};

// SolveFix in two halves, so that a search from many starts reads its
// readings once. LoadReadings loads the record's chain and the hyperbolic
// offsets of its readings into the engine's state; false for a chain outside
// the table. IterateFix then solves from the record's position with its pair
// in `mode`, and returns and writes what SolveFix does. Between the two, and
// between two IterateFix of the same readings, no other engine entry may run
// that loads a chain or sets offsets.
bool LoadReadings(const FixRecord& record);
int IterateFix(FixRecord& record, FixSearchMode mode);

}  // namespace skerrit::detail
