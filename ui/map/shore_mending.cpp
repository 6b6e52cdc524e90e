#include "ui/map/shore_mending.h"

#include <cmath>
#include <numbers>

#include "engine/units.h"

namespace skerrit {
namespace {

struct Plane {
  double eastScale;  // east minutes to plane units at the shore's latitude

  double X(GeoPosition p) const { return p.lonMinutes * eastScale; }
  double Y(GeoPosition p) const { return p.latMinutes; }
};

Plane PlaneOf(const std::vector<GeoPosition>& points) {
  return {std::cos(MinutesToRadians(points.front().latMinutes))};
}

bool Same(GeoPosition a, GeoPosition b) {
  return a.latMinutes == b.latMinutes && a.lonMinutes == b.lonMinutes;
}

// Whether the shore through `before`, `at` and `after` turns back at `at`,
// or repeats a point there.
bool IsSpike(const Plane& plane, GeoPosition before, GeoPosition at, GeoPosition after) {
  const double ax = plane.X(before) - plane.X(at);
  const double ay = plane.Y(before) - plane.Y(at);
  const double bx = plane.X(after) - plane.X(at);
  const double by = plane.Y(after) - plane.Y(at);
  if ((ax == 0.0 && ay == 0.0) || (bx == 0.0 && by == 0.0))
    return true;
  const double between = std::abs(std::atan2(ax * by - ay * bx, ax * bx + ay * by));
  return between < kSpikeDegrees * std::numbers::pi / 180.0;
}

}  // namespace

std::vector<GeoPosition> WithoutSpikes(std::vector<GeoPosition> points) {
  if (points.size() < 3)
    return points;
  const Plane plane = PlaneOf(points);
  const bool closed = Same(points.front(), points.back());
  // One pass, each point checked as it comes against the two kept before
  // it, so that a needle is taken back point by point.
  std::vector<GeoPosition> kept;
  kept.reserve(points.size());
  for (const GeoPosition& point : points) {
    kept.push_back(point);
    while (kept.size() >= 3 &&
           IsSpike(plane, kept[kept.size() - 3], kept[kept.size() - 2], kept.back())) {
      kept.erase(kept.end() - 2);
    }
  }
  if (!closed)
    return kept;
  // The ring's first point, which the pass kept as an end, and whatever its
  // removal turns into a spike next to it.
  kept.pop_back();
  // Round the ring until a whole turn finds no spike; after a removal, the
  // point before it is checked again.
  std::size_t k = 0;
  std::size_t clean = 0;
  while (kept.size() >= 3 && clean < kept.size()) {
    k %= kept.size();
    const std::size_t before = (k + kept.size() - 1) % kept.size();
    const std::size_t after = (k + 1) % kept.size();
    if (IsSpike(plane, kept[before], kept[k], kept[after])) {
      kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
      k = before < k ? before : kept.size() - 1;
      clean = 0;
    } else {
      ++k;
      ++clean;
    }
  }
  if (!kept.empty())
    kept.push_back(kept.front());
  return kept;
}

bool IsDegenerateRing(const std::vector<GeoPosition>& ring) {
  // Distinct points, the closing one aside.
  if (ring.size() < 4)
    return true;
  const Plane plane = PlaneOf(ring);
  double twice_area = 0.0;
  double perimeter = 0.0;
  for (std::size_t k = 1; k < ring.size(); ++k) {
    const GeoPosition a = ring[k - 1];
    const GeoPosition b = ring[k];
    twice_area += plane.X(a) * plane.Y(b) - plane.X(b) * plane.Y(a);
    perimeter += std::hypot(plane.X(b) - plane.X(a), plane.Y(b) - plane.Y(a));
  }
  const double area = std::abs(twice_area) / 2.0;
  return !(4.0 * std::numbers::pi * area >= kThinnestRing * perimeter * perimeter);
}

std::optional<std::vector<GeoPosition>> MendedShore(std::vector<GeoPosition> points) {
  const bool closed = points.size() >= 2 && Same(points.front(), points.back());
  std::vector<GeoPosition> mended = WithoutSpikes(std::move(points));
  if (closed && IsDegenerateRing(mended))
    return std::nullopt;
  return mended;
}

}  // namespace skerrit
