// The lattice of a chain as lines to draw: for each pattern the lines of
// constant lane count inside a region, the zone boundaries among them, and
// the extensions of each baseline, where the lanes widen without bound.
//
// Positions are minutes of arc on the chain's own datum, the International
// (1924) ellipsoid (GeoPosition: latitude north, longitude east positive).
// Lane counts are lanes since the start of a pattern, as LaneCountsAt gives
// them: 0 on the extension behind the master, twice the baseline over the
// wavelength on the extension beyond the slave. Lengths are metres, angles
// degrees. Every function is pure and safe from any thread.
#pragma once

#include <optional>
#include <vector>

#include "engine/chain.h"
#include "engine/geo_box.h"
#include "engine/pattern.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"

namespace skerrit {

// The region that a chain's lattice is drawn over: the box of its four
// stations widened by kChainAreaMarginMinutes of latitude on every side (as
// many nautical miles in longitude too), cut to the area of positions. None
// for a chain outside the table.
inline constexpr double kChainAreaMarginMinutes = 100.0;
std::optional<LatticeRegion> ChainArea(ChainId chain);

// The square of `sideMetres` centred on `centre`, taking a minute of
// latitude as 1852 m and a minute of longitude as 1852 m times the cosine of
// the latitude.
LatticeRegion RegionAround(GeoPosition centre, double sideMetres);

enum class LatticeLineKind {
  Lane,               // a whole lane count that is not a zone's start
  ZoneBoundary,       // a whole multiple of the lanes per zone: the start of a zone
  BaselineExtension,  // behind the master (lane count 0) or beyond the slave
};

struct LatticeOptions {
  // The patterns to draw, in this order; a purple pattern on "0A" is skipped.
  std::vector<Pattern> patterns = {Pattern::Red, Pattern::Green, Pattern::Purple};
  // Every lane line whose count is a multiple of this (1: every lane, 5:
  // every fifth); zone boundaries and baseline extensions always. At least 1.
  int every = 1;
  // The largest distance, metres, that a line's true course may run from
  // the straight segment between two of its vertices; a picture takes about
  // half a pixel's width. At least 0.01.
  double maxDeviationMetres = 5.0;
  // A stretch of a lane line whose pattern crosses every other pattern of
  // the chain at less than this angle, degrees, is marked weak.
  double weakCrossingDegrees = 15.0;
};

// The greatest distance between the lane count of a lane or zone line's
// vertex and the line's own count: each vertex lies on its line to within
// this, lanes.
inline constexpr double kVertexLaneTolerance = 0.001;

// One polyline of the lattice. A line that leaves the region and comes back
// is several lines; a lane line whose stretches change between weak and not
// is cut there into one line per stretch, the vertex between them in both.
struct LatticeLine {
  Pattern pattern = Pattern::Red;
  LatticeLineKind kind = LatticeLineKind::Lane;
  double laneCount = 0.0;  // lanes since the start of the pattern along the whole line
  // The pattern crosses no other here at weakCrossingDegrees or more, or the
  // stretch lies outside the chain's coverage (InCoverage).
  bool weak = false;
  std::vector<GeoPosition> points;  // at least two, in order along the line
};

// The lines of `chain` inside `region`, pattern by pattern in the options'
// order, each pattern's extensions first and then its lines by rising lane
// count. Lane and zone lines start and end on the region's edges; their
// vertices lie within kVertexLaneTolerance of their count. Lane counts 0 and
// the largest are the extensions themselves, never lane lines, and no lane
// line crosses an extension. A line that only touches the region between
// the samples of its edges (about every 200 m) may be missed. Empty for an
// empty region.
std::vector<LatticeLine> LatticeLines(const PreparedChain& chain, const LatticeRegion& region,
                                      const LatticeOptions& options = {});

// How far the course of a lane or zone line runs, at most, from the
// straight segments between its vertices, metres: at each segment's middle,
// the distance to the line along the gradient of the lane count. 0 for an
// extension.
double LargestChordDeviationMetres(const PreparedChain& chain, const LatticeLine& line);

}  // namespace skerrit
