// The other crossings of two lines of position, found by walking along the
// first line: an oracle for the logbook that shares nothing with the fix
// search but the lane counts of a position.
//
// Positions are minutes of arc; lane counts are lanes since the start of a
// pattern.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/pattern.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"

namespace skerrit::logbook {

struct LineOfPosition {
  Pattern pattern = Pattern::Red;
  double laneCount = 0.0;  // lanes since the start of the pattern
};

// The shortest walking step along the line (longer ones, up to 5 km, where
// the second line is still far), kilometres, and crossings nearer than this
// to `from` are `from`'s own, kilometres.
inline constexpr double kTraceStepKm = 1.0;
inline constexpr double kSameCrossingKm = 1.0;

// The points where `second` crosses `first`, walking along `first` both
// ways from `from` (a point on or near it) for as long as `inReach` holds and
// the walk stays in the area of positions, at most 1,000 km each way. Each
// crossing is placed by linear interpolation between two steps, so to a few
// metres where the lines cross at a fair angle; two crossings within one step
// of each other are missed, as is one where the lines only touch.
std::vector<GeoPosition> OtherCrossings(const PreparedChain& chain, LineOfPosition first,
                                        LineOfPosition second, GeoPosition from,
                                        const std::function<bool(GeoPosition)>& inReach);

// The crossing of the two lines that Newton's steps on both lane counts
// reach from `from` (steps of at most 10 km): from a point near a crossing,
// that crossing. None when the steps do not settle to 0.1 m within 50, or
// leave the area of positions.
std::optional<GeoPosition> CrossingNear(const PreparedChain& chain, LineOfPosition first,
                                        LineOfPosition second, GeoPosition from);

}  // namespace skerrit::logbook
