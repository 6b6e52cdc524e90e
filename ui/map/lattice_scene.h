// The lattice picture's scene: what it draws of a chain's lattice in a view,
// without Qt. Each pattern's lines thinned to stay apart on the screen, how
// each line is stroked and the text it is labelled with at the picture's
// edges, and the graticule's steps; made over the view and a margin round it
// and kept while later views at the same scale stay inside.
//
// Positions are minutes of arc on the chains' datum; views, pixels and map
// metres as ui/map/map_view.h takes them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/chain.h"
#include "engine/geo_box.h"
#include "engine/lattice_lines.h"
#include "engine/pattern.h"
#include "engine/prepared_chain.h"
#include "ui/map/map_view.h"

namespace skerrit {

// Lines of one pattern at least this far apart, pixels, where its lanes are
// narrowest; their numbers at least this far apart along an edge.
inline constexpr double kLineSpacingPixels = 11.0;
inline constexpr double kLabelSpacingPixels = 36.0;
// No graticule line closer than this to the next, pixels.
inline constexpr double kGraticuleSpacingPixels = 90.0;

// The lines are made over the view and this many pixels on every side, a
// quarter of its longer side, so that a drag reuses them.
double LinesMarginPixels(const MapView& view);

// How a line is stroked, in the order the strokes are drawn: lane lines
// lighter than zone boundaries, weak stretches lighter still, the baseline
// extensions dashed.
enum class LineStroke : std::size_t { Lane, WeakLane, Zone, WeakZone, Extension };
inline constexpr std::size_t kLineStrokeCount = 5;
LineStroke StrokeOf(const LatticeLine& line);

// One pattern's part of the scene.
struct PatternScene {
  Pattern pattern = Pattern::Red;
  int every = 1;       // lane lines drawn every this many lanes
  int labelEvery = 1;  // lane numbers every this many lanes
  std::vector<LatticeLine> lines;
  // Of each line, the text it is labelled with where it leaves the picture:
  // a zone boundary its zone ("1C"), a lane line whose count is a multiple
  // of labelEvery its lane number ("5"); empty for the other lane lines and
  // the extensions.
  std::vector<std::string> edgeTexts;
  // The lines of each stroke (indexed by LineStroke), indices into `lines`
  // in their order.
  std::array<std::vector<std::size_t>, kLineStrokeCount> byStroke;
};

// The steps between the graticule's lines, minutes of arc: no closer than
// kGraticuleSpacingPixels over the view they were chosen for.
struct GraticuleSteps {
  double latMinutes = 0.0;
  double lonMinutes = 0.0;
};

class LatticeScene {
 public:
  // The scene of `view`: the lines of `chain` (none without a chain) over the
  // view and LinesMarginPixels on every side, and the graticule's steps with
  // them, unless those made last are of the same chain at the view's scale
  // and cover it. True when the lines were made anew.
  bool Update(const PreparedChain* chain, const MapView& view);
  // Whether the lines made last are of `chain` at the view's scale (a drag
  // keeps it; the ground's changes with latitude) and cover the view.
  bool Covers(ChainId chain, const MapView& view) const;
  // Forgets the lines, so that the next Update makes them anew.
  void Clear();

  // The patterns drawn, red, green, then purple where the chain has it.
  const std::vector<PatternScene>& Patterns() const { return patterns_; }
  // Where the lines were made: the view of their making and its margin.
  const LatticeRegion& Region() const { return region_; }
  // Zero before the first Update.
  const GraticuleSteps& Graticule() const { return graticule_; }

 private:
  std::optional<ChainId> chain_;  // of the lines, none when there are none
  double pixelsPerMapMetre_ = 0.0;
  LatticeRegion region_;
  std::vector<PatternScene> patterns_;
  GraticuleSteps graticule_;
};

}  // namespace skerrit
