/*
 * Builds the polylines of a chain's lattice inside a region and measures how well they follow the
 * field. LatticeLines first notes which patterns to draw and the lane count at which each ends,
 * then finds where their lines cross the region's edges, traces them from there, cuts them by
 * weakness and gathers them in the options' order. ChainArea and RegionAround make regions to pass
 * to it. LargestChordDeviationMetres measures a finished line afresh, with the Engine counts where
 * the tracing used the Drawing ones.
 */
#include "engine/lattice_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/detail/baseline_extensions.h"
#include "engine/detail/lane_field.h"
#include "engine/detail/lattice_edges.h"
#include "engine/detail/lattice_tracer.h"
#include "engine/units.h"

namespace skerrit {
namespace {

using detail::Crossing;
using detail::Edges;
using detail::kVertexAimOfDeviation;
using detail::LaneField;
using detail::Length;
using detail::Probe;
using detail::Selection;
using detail::TracedLine;

}  // namespace

std::optional<LatticeRegion> ChainArea(ChainId chain) {
  if (!IsChainInTable(chain))
    return std::nullopt;
  const ChainEntry& entry = ChainTable[chain];
  // Starts inside out, so that the first station sets all four sides.
  LatticeRegion area{1e300, 1e300, -1e300, -1e300};
  for (int i = 0; i < 4; ++i) {
    const double lat = RadiansToMinutes(entry.stationLat[i]);
    const double lon = RadiansToMinutes(entry.stationLon[i]);
    area.southMinutes = std::min(area.southMinutes, lat);
    area.northMinutes = std::max(area.northMinutes, lat);
    area.westMinutes = std::min(area.westMinutes, lon);
    area.eastMinutes = std::max(area.eastMinutes, lon);
  }
  // Meridians draw together away from the equator, so the margin in longitude grows by the cosine
  // at the box's middle: at 60 degrees, 100 minutes of latitude become 200 of longitude. This must
  // come before the margins are added, since it reads the bare box of stations.
  const double middle = MinutesToRadians(0.5 * (area.southMinutes + area.northMinutes));
  const double lonMargin = kChainAreaMarginMinutes / std::cos(middle);
  area.southMinutes = std::max(kLowestLatitudeMinutes, area.southMinutes - kChainAreaMarginMinutes);
  area.northMinutes =
      std::min(kHighestLatitudeMinutes, area.northMinutes + kChainAreaMarginMinutes);
  area.westMinutes = std::max(kLowestLongitudeMinutes, area.westMinutes - lonMargin);
  area.eastMinutes = std::min(kHighestLongitudeMinutes, area.eastMinutes + lonMargin);
  return area;
}

LatticeRegion RegionAround(GeoPosition centre, double sideMetres) {
  const double halfLat = 0.5 * sideMetres / kMetresPerNauticalMile;
  // At 60 degrees north a side of 3704 m gives half sides of 1 minute of latitude and 2 of
  // longitude. The result is not cut to the area of positions, as ChainArea's is.
  const double halfLon = halfLat / std::cos(MinutesToRadians(centre.latMinutes));
  return {centre.latMinutes - halfLat, centre.lonMinutes - halfLon, centre.latMinutes + halfLat,
          centre.lonMinutes + halfLon};
}

std::vector<LatticeLine> LatticeLines(const PreparedChain& chain, const LatticeRegion& region,
                                      const LatticeOptions& options) {
  std::vector<LatticeLine> lines;
  // Written as a negated comparison so that a NaN deviation is turned away too.
  if (IsEmpty(region) || options.every < 1 || !(options.maxDeviationMetres >= 0.01))
    return lines;
  const LaneField field(chain, LaneField::Counts::Drawing);
  const Edges edges(region);
  Selection selection;
  selection.every = options.every;
  for (const Pattern pattern : options.patterns) {
    const std::size_t k = IndexOf(pattern);
    if (!IsPattern(pattern) || !(chain.wavelength[k] > 0.0))
      continue;
    selection.drawn[k] = true;
    // The count on the extension beyond the slave: a baseline of 120 km at a wavelength of 3000 m
    // gives 80 lanes.
    selection.top[k] = 2.0 * chain.baseline[k] / chain.wavelength[k];
  }

  std::vector<Crossing> crossings =
      EdgeCrossings(field, edges, selection, kVertexAimOfDeviation * options.maxDeviationMetres);
  std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
    return a.pattern != b.pattern ? a.pattern < b.pattern : a.level < b.level;
  });
  // Lines wait here by pattern number, because the options may ask for the patterns in another
  // order.
  std::array<std::vector<LatticeLine>, 4> byPattern;
  for (const TracedLine& tracedLine : TracedLines(field, edges, options, crossings)) {
    const TracedLine* traced = &tracedLine;
    const auto pattern = static_cast<Pattern>(traced->pattern);
    const long perZone = ConstantsOf(pattern).lanesPerZone;
    // One line for each stretch of the same weakness.
    std::size_t begin = 0;
    // A point's flag speaks for the segment that leaves it, so the last point's is not read. With
    // five points flagged no, no, yes, yes, the cuts give points 0 to 2 as not weak and 2 to 4 as
    // weak. A trace of a single point gives no line.
    for (std::size_t end = 1; end < traced->points.size(); ++end) {
      const bool last = end + 1 == traced->points.size();
      if (!last && traced->weak[end] == traced->weak[begin])
        continue;
      LatticeLine line;
      line.pattern = pattern;
      // With red's 24 lanes to a zone, level 48 is a boundary and level 50 a lane.
      line.kind =
          traced->level % perZone == 0 ? LatticeLineKind::ZoneBoundary : LatticeLineKind::Lane;
      line.laneCount = static_cast<double>(traced->level);
      line.weak = traced->weak[begin];
      line.points.assign(traced->points.begin() + static_cast<std::ptrdiff_t>(begin),
                         traced->points.begin() + static_cast<std::ptrdiff_t>(end) + 1);
      byPattern[traced->pattern].push_back(std::move(line));
      begin = end;
    }
  }

  for (const Pattern pattern : options.patterns) {
    const std::size_t k = IndexOf(pattern);
    if (!IsPattern(pattern) || !selection.drawn[k])
      continue;
    const auto addExtension = [&](const detail::SurfacePoint& from,
                                  const detail::SurfacePoint& other, double laneCount) {
      for (std::vector<GeoPosition>& run : Extension(field, edges, k, from, other)) {
        LatticeLine line;
        line.pattern = pattern;
        line.kind = LatticeLineKind::BaselineExtension;
        line.laneCount = laneCount;
        line.points = std::move(run);
        lines.push_back(std::move(line));
      }
    };
    addExtension(chain.Master(), chain.SlaveOf(pattern), 0.0);
    addExtension(chain.SlaveOf(pattern), chain.Master(), selection.top[k]);
    std::vector<LatticeLine>& traced = byPattern[k];
    // Stable, so that pieces with the same count keep the order in which they were traced and cut.
    std::stable_sort(traced.begin(), traced.end(), [](const LatticeLine& a, const LatticeLine& b) {
      return a.laneCount < b.laneCount;
    });
    for (LatticeLine& line : traced)
      lines.push_back(std::move(line));
    traced.clear();  // a pattern named twice is drawn once
  }
  return lines;
}

double LargestChordDeviationMetres(const PreparedChain& chain, const LatticeLine& line) {
  if (line.kind == LatticeLineKind::BaselineExtension)
    return 0.0;
  const LaneField field(chain, LaneField::Counts::Engine);
  const std::size_t k = IndexOf(line.pattern);
  double largest = 0.0;
  for (std::size_t i = 1; i < line.points.size(); ++i) {
    const GeoPosition a = line.points[i - 1];
    const GeoPosition b = line.points[i];
    const Probe middle =
        field.At({0.5 * (a.latMinutes + b.latMinutes), 0.5 * (a.lonMinutes + b.lonMinutes)});
    // Lanes missed, divided by lanes per metre, give metres: 0.002 lanes at 0.0004 lanes per metre
    // is 5 m. This takes the gradient as constant between the chord and the line, which holds for
    // small misses.
    largest =
        std::max(largest, std::fabs(middle.lanes[k] - line.laneCount) / Length(middle.gradient[k]));
  }
  return largest;
}

}  // namespace skerrit
