// Where two lines of position cross again: a walk along one line, watching
// the other pattern's lane count. Starts on a grid miss crossings that lie
// close together or at a flat angle, where only a few minutes around the
// crossing lead to it; along the line none is stepped over.
//
// Positions are minutes of arc, distances metres, lane counts lanes since the
// start of a pattern (as LaneCountsAt gives them). Pure.
#pragma once

#include <vector>

#include "engine/pattern.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"

namespace skerrit {

// The longest and shortest step of a walk, metres. A step is shorter where
// the other lane count comes near its reading, so that no crossing is stepped
// over, and where the line bends, and never shorter than this.
inline constexpr double kLongestWalkStepMetres = 20000.0;
inline constexpr double kShortestWalkStepMetres = 250.0;

struct LineToWalk {
  Pattern along = Pattern::Red;  // the line walked: where this pattern's lanes are alongLanes
  double alongLanes = 0.0;
  Pattern across = Pattern::Green;  // the other line: where this pattern's lanes are acrossLanes
  double acrossLanes = 0.0;
};

// Walks from `from` (on or near the line) both ways along the line, up to
// `reachMetres` each way, as long as the walk stays in the area of
// positions, and returns points beside each place where the other line
// crosses it: starts from which SolveFix settles on those crossings. The
// place of `from` itself is not returned.
std::vector<GeoPosition> CrossingStartsAlongLine(const PreparedChain& chain, const LineToWalk& line,
                                                 GeoPosition from, double reachMetres);

}  // namespace skerrit
