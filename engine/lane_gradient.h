// How fast each pattern's lane count grows at a position, and what follows
// from it for three readings: how far the third line may miss the crossing of
// the other two for a given reading error, and which pair crosses with the
// smallest error there.
//
// Gradients are lanes per metre east and north, from the section azimuths
// towards the master (a0) and the slave (ak): ((sin ak - sin a0) / w,
// (cos ak - cos a0) / w), w the pattern's wavelength in metres. Positions are
// minutes of arc. Pure.
#pragma once

#include <array>
#include <optional>

#include "engine/pattern.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"

namespace skerrit {

struct LaneGradient {
  double east = 0.0;   // lanes per metre east
  double north = 0.0;  // lanes per metre north
};

// The gradient of each pattern at `position`, indexed by pattern number
// (entry 0 unused; the purple one of "0A" is that of its copy of the green
// slave, and meaningless).
std::array<LaneGradient, 4> LaneGradientsAt(const PreparedChain& chain, GeoPosition position);

// The spread of the third reading's residual at the crossing of `pair`, in
// units of the reading error: sqrt(1 + g3' (J'J)^-1 g3), with J the pair's two
// gradients as rows and g3 the gradient of the pattern the pair leaves out
// (reading errors independent, equal in all three patterns). At least 1;
// none where the pair's gradients are parallel or a figure is not finite.
std::optional<double> ResidualSpreadFactor(const std::array<LaneGradient, 4>& gradients,
                                           PatternPair pair);

// The square of the semi-major axis of the pair's error ellipse for a reading
// error of one lane, square metres; +infinity where the crossing has no width.
double ErrorScaleSquared(const std::array<LaneGradient, 4>& gradients, PatternPair pair);

// Of the three pairs, the one whose error ellipse at `position` is smallest
// (the smallest semi-major axis), RedGreen on "0A" and where none has a width.
PatternPair SmallestEllipsePair(const PreparedChain& chain, GeoPosition position);

}  // namespace skerrit
