// The iteration of SolveFix with a choice of when to give up, for the fix
// search inside engine/.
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

// SolveFix of `record` in `mode`; returns and writes what SolveFix does.
int SolveFix(FixRecord& record, FixSearchMode mode);

}  // namespace skerrit::detail
