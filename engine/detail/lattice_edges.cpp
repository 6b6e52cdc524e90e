/*
 * Finds where the wanted lane lines cross the region's border, and cuts polylines to that region.
 * Each edge is sampled at even steps, the levels between two neighbouring samples are listed, and
 * false position narrows each one down to a point. The clipping is independent of the search and
 * works in plain minutes of latitude and longitude.
 */
#include "engine/detail/lattice_edges.h"

#include <algorithm>
#include <cmath>

namespace skerrit::detail {

std::optional<Crossing> CrossingOnEdge(const LaneField& field, const Edges& edges, int edge,
                                       std::size_t k, long level, double u0, double f0, double u1,
                                       double f1, double aimMetres) {
  constexpr int kMostSteps = 40;
  const double target = static_cast<double>(level);
  // Lanes per metre along the edge, no more than across the line: a miss
  // within the aim along the edge is within it across the line too.
  const double slope = std::fabs(f1 - f0) / ((u1 - u0) * edges.LengthMetres(edge));
  for (int step = 0; step < kMostSteps; ++step) {
    // The chord's zero: with -0.3 at u0 = 0.2 and 0.1 at u1 = 0.4 it falls at 0.35. The caller
    // passes counts of opposite sign, or f1 zero, which gives u1 itself.
    const double u = u1 - f1 * (u1 - u0) / (f1 - f0);
    const GeoPosition at = edges.At(edge, u);
    const double f = field.Lanes(at)[k] - target;
    if (!std::isfinite(f))
      return std::nullopt;
    if (WithinAim(f, slope, aimMetres))
      return Crossing{k, level, edge, u, at};
    // On the same side as the last point, the u0 end stays, and halving its count pulls the next
    // estimate towards it; otherwise that end could stand still and slow the search. After a swap
    // u1 may be less than u0, which the formula allows.
    if ((f < 0.0) == (f1 < 0.0)) {
      f0 *= 0.5;
    } else {
      u0 = u1;
      f0 = f1;
    }
    u1 = u;
    f1 = f;
  }
  return std::nullopt;
}

std::vector<Crossing> EdgeCrossings(const LaneField& field, const Edges& edges,
                                    const Selection& selection, double aimMetres) {
  constexpr double kMostSamples = 100000.0;
  std::vector<Crossing> crossings;
  for (int edge = 0; edge < Edges::kCount; ++edge) {
    const double wanted = std::ceil(edges.LengthMetres(edge) / kEdgeSampleMetres);
    // At least one interval even for an edge of no length; the upper limit bounds the work by
    // widening the spacing on very long edges.
    const auto intervals = static_cast<long>(std::clamp(wanted, 1.0, kMostSamples));
    std::array<double, 4> before = field.Lanes(edges.At(edge, 0.0));
    for (long i = 1; i <= intervals; ++i) {
      const double u0 = static_cast<double>(i - 1) / static_cast<double>(intervals);
      const double u1 = static_cast<double>(i) / static_cast<double>(intervals);
      const std::array<double, 4> after = field.Lanes(edges.At(edge, u1));
      for (std::size_t k = 1; k <= 3; ++k) {
        if (!selection.drawn[k] || !std::isfinite(before[k]) || !std::isfinite(after[k]))
          continue;
        // Each level in [low, high) once, so a sample that falls on a level
        // counts in one interval only.
        const double low = std::min(before[k], after[k]);
        const double high = std::max(before[k], after[k]);
        // Samples of 12.4 and 14.0 give level 13 alone; if the count rises on to 15.6, the next
        // interval gives 14 and 15.
        for (auto level = static_cast<long>(std::ceil(low)); static_cast<double>(level) < high;
             ++level) {
          if (!selection.Wanted(k, level))
            continue;
          const double target = static_cast<double>(level);
          if (before[k] == target) {
            crossings.push_back({k, level, edge, u0, edges.At(edge, u0)});
            continue;
          }
          if (const std::optional<Crossing> crossing =
                  CrossingOnEdge(field, edges, edge, k, level, u0, before[k] - target, u1,
                                 after[k] - target, aimMetres))
            crossings.push_back(*crossing);
        }
      }
      before = after;
    }
  }
  return crossings;
}
std::vector<std::vector<GeoPosition>> ClippedToRegion(const std::vector<GeoPosition>& walk,
                                                      const LatticeRegion& r) {
  std::vector<std::vector<GeoPosition>> runs;
  std::vector<GeoPosition> run;
  const auto flush = [&] {
    if (run.size() >= 2)
      runs.push_back(std::move(run));
    run.clear();
  };
  for (std::size_t i = 1; i < walk.size(); ++i) {
    const GeoPosition a = walk[i - 1];
    const GeoPosition b = walk[i];
    const double dLat = b.latMinutes - a.latMinutes;
    const double dLon = b.lonMinutes - a.lonMinutes;
    double t0 = 0.0;
    double t1 = 1.0;
    bool visible = true;
    // Keeps the fractions t with p * t <= q: a negative p raises the entry t0, a positive one
    // lowers the exit t1. With the south edge at 60, a segment from latitude 50 to 80 has p = -30
    // and q = -10, so it enters at t = 1/3. A segment parallel to the edge is judged by q alone.
    const auto clip = [&](double p, double q) {
      if (p == 0.0) {
        visible = visible && q >= 0.0;
        return;
      }
      const double t = q / p;
      if (p < 0.0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
    };
    clip(-dLat, a.latMinutes - r.southMinutes);
    clip(dLat, r.northMinutes - a.latMinutes);
    clip(-dLon, a.lonMinutes - r.westMinutes);
    clip(dLon, r.eastMinutes - a.lonMinutes);
    if (!visible || t0 > t1) {
      flush();
      continue;
    }
    // Entering from outside starts a new run, so that no line joins it to the previous one.
    if (t0 > 0.0)
      flush();
    // In a run already begun, the last point is `a` itself, so only the far end is added.
    if (run.empty())
      run.push_back({a.latMinutes + t0 * dLat, a.lonMinutes + t0 * dLon});
    run.push_back({a.latMinutes + t1 * dLat, a.lonMinutes + t1 * dLon});
    if (t1 < 1.0)
      flush();
  }
  flush();
  return runs;
}

}  // namespace skerrit::detail
