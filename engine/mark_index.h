// A spatial index of positions (the known marks of a chain): which lie
// nearest a position, found in about log n steps instead of a scan.
//
// Positions are minutes of arc on the chains' datum. The index keeps each as
// a point on a sphere of the ellipsoid's semi-major axis, metres from its
// centre, and measures chords between them: within 60 km the chord is the
// sphere's arc to a few millimetres, and the ellipsoid's distance lies within
// 1 % of it in the area of positions. A caller that needs the ellipsoid's own
// distance asks for a little more than it needs and measures what comes
// back. Pure: a built index is a value, cheap to copy and safe to share
// between threads.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/position.h"

namespace skerrit {

// A position found near another: where it stands among those indexed, and
// the chord to it, metres.
struct IndexedNear {
  std::size_t index = 0;     // into the positions indexed
  double chordMetres = 0.0;  // metres, >= 0
};

class MarkIndex {
 public:
  // An index of no position.
  MarkIndex() = default;
  // An index of `positions`, by their order there.
  explicit MarkIndex(const std::vector<GeoPosition>& positions);

  // At most `most` of the positions nearest `position` whose chord to it is
  // within `withinMetres` (metres, >= 0), nearest first; fewer only where
  // fewer lie that near.
  std::vector<IndexedNear> Nearest(GeoPosition position, std::size_t most,
                                   double withinMetres) const;

  // How many positions the index holds.
  std::size_t Size() const;

 private:
  struct Tree;
  std::shared_ptr<const Tree> tree_;
};

}  // namespace skerrit
