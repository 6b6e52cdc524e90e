// Where a chain's readings still tell places apart. Far from the stations the
// lanes widen without bound and the lines of position cross ever flatter, so
// that readings computed at a place fix another hundreds of kilometres away
// as well as that one.
//
// The coverage is where the pair with the smallest error ellipse has a 95 %
// semi-major axis of at most kCoverageEllipseMetres for a typical reading
// error (kDefaultLaneSigma). Positions are minutes of arc. Pure.
#pragma once

#include <array>

#include "engine/lane_gradient.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"

namespace skerrit {

// The largest 95 % semi-major axis, metres, of the best pair inside the
// coverage, at kDefaultLaneSigma.
inline constexpr double kCoverageEllipseMetres = 5000.0;

// A fix whose own 95 % semi-major axis exceeds this, metres, cannot be told
// from any other place within reach of it (kReachMetres): it is refused.
inline constexpr double kMeaninglessEllipseMetres = 100000.0;

// The 95 % semi-major axis, metres, of the pair with the smallest ellipse at
// `position` for kDefaultLaneSigma; +infinity where no pair crosses with a
// width there.
double BestEllipseMetres(const PreparedChain& chain, GeoPosition position);

// Whether `position` is inside the chain's coverage.
bool InCoverage(const PreparedChain& chain, GeoPosition position);

// The same from the patterns' gradients at a position (lanes per metre east
// and north, by pattern; see LaneGradientsAt), for a chain with or without a
// purple pattern.
bool InCoverage(const std::array<LaneGradient, 4>& gradients, bool purple);

}  // namespace skerrit
