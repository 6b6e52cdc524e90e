// The edges of the region a lattice is drawn over: walked as four edges, the
// crossings of the wanted lines with them, and the clip of a polyline to the
// region. For the lattice lines' parts alone.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "engine/detail/lane_field.h"
#include "engine/detail/lattice_frame.h"
#include "engine/geo_box.h"

namespace skerrit::detail {

// Edges are sampled this often for the lines that cross them, metres: well
// inside the narrowest lane (half the purple wavelength, about 350 m).
inline constexpr double kEdgeSampleMetres = 200.0;

// The region's four edges, walked anticlockwise: south from west to east,
// east from south to north, north from east to west, west from north to
// south.
class Edges {
 public:
  explicit Edges(const LatticeRegion& region) : region_(region) {}

  static constexpr int kCount = 4;

  GeoPosition Start(int edge) const {
    switch (edge) {
      case 0:
        return {region_.southMinutes, region_.westMinutes};
      case 1:
        return {region_.southMinutes, region_.eastMinutes};
      case 2:
        return {region_.northMinutes, region_.eastMinutes};
      default:
        return {region_.northMinutes, region_.westMinutes};
    }
  }
  GeoPosition End(int edge) const { return Start((edge + 1) % kCount); }

  GeoPosition At(int edge, double u) const {
    const GeoPosition a = Start(edge);
    const GeoPosition b = End(edge);
    return {a.latMinutes + u * (b.latMinutes - a.latMinutes),
            a.lonMinutes + u * (b.lonMinutes - a.lonMinutes)};
  }

  // Towards the inside, as a direction east and north.
  static Vec Inward(int edge) {
    static constexpr Vec kInward[kCount] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    return kInward[edge];
  }

  bool Contains(GeoPosition p) const { return skerrit::Contains(region_, p); }

  // Where the segment from `a` (inside) to `b` (outside) leaves the region:
  // its edge and the fraction of the segment.
  std::pair<int, double> Exit(GeoPosition a, GeoPosition b) const {
    double best = 1.0;
    int edge = 0;
    const auto consider = [&](double from, double to, double bound, int which) {
      if (to == from)
        return;
      const double t = (bound - from) / (to - from);
      if (t >= 0.0 && t < best) {
        best = t;
        edge = which;
      }
    };
    if (b.latMinutes < region_.southMinutes)
      consider(a.latMinutes, b.latMinutes, region_.southMinutes, 0);
    if (b.lonMinutes > region_.eastMinutes)
      consider(a.lonMinutes, b.lonMinutes, region_.eastMinutes, 1);
    if (b.latMinutes > region_.northMinutes)
      consider(a.latMinutes, b.latMinutes, region_.northMinutes, 2);
    if (b.lonMinutes < region_.westMinutes)
      consider(a.lonMinutes, b.lonMinutes, region_.westMinutes, 3);
    return {edge, best};
  }

  // The fraction of `edge` at which `p`, a point on it, lies.
  double FractionOf(int edge, GeoPosition p) const {
    const GeoPosition a = Start(edge);
    const GeoPosition b = End(edge);
    return edge % 2 == 0 ? (p.lonMinutes - a.lonMinutes) / (b.lonMinutes - a.lonMinutes)
                         : (p.latMinutes - a.latMinutes) / (b.latMinutes - a.latMinutes);
  }

  double LengthMetres(int edge) const { return Length(Between(Start(edge), End(edge))); }

  const LatticeRegion& Region() const { return region_; }

 private:
  LatticeRegion region_;
};

// Where a line crosses an edge.
struct Crossing {
  std::size_t pattern;
  long level;
  int edge;
  double u;  // fraction of the edge
  GeoPosition at;
  bool used = false;
};

// The point of `edge` between fractions u0 and u1 (counts f0 and f1, minus
// the level) where pattern `k` counts `level`: false position, Illinois
// style.
std::optional<Crossing> CrossingOnEdge(const LaneField& field, const Edges& edges, int edge,
                                       std::size_t k, long level, double u0, double f0, double u1,
                                       double f1, double aimMetres);

struct Selection {
  std::array<bool, 4> drawn = {};
  std::array<double, 4> top = {};  // the largest lane count, on the extension beyond the slave
  int every = 1;

  bool Wanted(std::size_t k, long level) const {
    if (level < 1 || static_cast<double>(level) > top[k] - 0.01)
      return false;  // the extensions themselves
    const long perZone = ConstantsOf(static_cast<Pattern>(k)).lanesPerZone;
    return level % every == 0 || level % perZone == 0;
  }
};

// The crossings of the wanted lines with the four edges, edge by edge.
std::vector<Crossing> EdgeCrossings(const LaneField& field, const Edges& edges,
                                    const Selection& selection, double aimMetres);

// The parts of the polyline `walk` inside `region`, cut segment by segment
// (Liang and Barsky): each a run of at least two points.
std::vector<std::vector<GeoPosition>> ClippedToRegion(const std::vector<GeoPosition>& walk,
                                                      const LatticeRegion& region);

}  // namespace skerrit::detail
