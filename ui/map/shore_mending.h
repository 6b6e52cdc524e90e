// The needles that GSHHG's coarser resolutions make of features narrower
// than their detail, mended before the coast is drawn: a fjord, a spit or a
// river mouth cut down to a line that runs out and straight back (a spike),
// and an islet cut down to a sliver that shows as a dash.
//
// Points are WGS84 minutes of arc (latitude north, longitude east
// positive); angles and areas are measured in a plane of the ring's own
// latitude, east minutes shortened by its cosine, which is close enough for
// pieces of one bin.
#pragma once

#include <optional>
#include <vector>

#include "engine/position.h"

namespace skerrit {

// `points` without its spikes: every point where the shore turns back to
// within kSpikeDegrees of the way it came (and every point repeating the one
// before it) is left out, again and again while one remains, so a needle of
// several points goes whole. The ends of an open piece, where it meets its
// bin's edges, always stay; a closed ring (its last point repeating its
// first) is mended all round and stays closed.
std::vector<GeoPosition> WithoutSpikes(std::vector<GeoPosition> points);

// Whether the closed ring `ring` (its last point repeating its first) is
// too thin to draw: fewer than three distinct points, or an area under
// kThinnestRing of a circle's of the same perimeter.
bool IsDegenerateRing(const std::vector<GeoPosition>& ring);

// A piece of shore as the picture draws it: without its spikes, and none for
// a closed ring that is degenerate then.
std::optional<std::vector<GeoPosition>> MendedShore(std::vector<GeoPosition> points);

// A needle a kilometre long is 35 m wide at this angle, degrees: well under
// the detail of any resolution but the full one.
inline constexpr double kSpikeDegrees = 2.0;
// 4 pi area / perimeter squared: 1 for a circle, 0.14 for a rectangle twenty
// times as long as wide; under this a triangle's base is under a thirtieth of
// its length.
inline constexpr double kThinnestRing = 0.05;

}  // namespace skerrit
