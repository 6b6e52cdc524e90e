#include "engine/detail/baseline_extensions.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry.h"

namespace skerrit::detail {
namespace {

// The vertices of the baseline extensions lie this far apart, metres; over
// such a step their course departs from the chord by well under a metre.
constexpr double kExtensionStepMetres = 5000.0;

// The offsets across an extension at which its course is refined, metres.
constexpr double kExtensionProbeMetres = 300.0;

// Unit vectors of the sphere of geodetic latitude and longitude, which the
// extensions are walked on before each vertex is put onto the engine's own.
struct Direction {
  double x, y, z;
};

Direction DirectionOf(double lat, double lon) {
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

GeoPosition PositionOf(Direction d) {
  return {RadiansToMinutes(std::atan2(d.z, std::hypot(d.x, d.y))),
          RadiansToMinutes(std::atan2(d.y, d.x))};
}

double DotOf(Direction a, Direction b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

std::vector<std::vector<GeoPosition>> Extension(const LaneField& field, const Edges& edges,
                                                std::size_t k, const detail::SurfacePoint& from,
                                                const detail::SurfacePoint& other) {
  const Direction u = DirectionOf(from.lat, from.lon);
  const Direction v = DirectionOf(other.lat, other.lon);
  const double along = DotOf(u, v);
  // Away from `other`, square to `u`.
  Direction w{along * u.x - v.x, along * u.y - v.y, along * u.z - v.z};
  const double wLength = std::sqrt(DotOf(w, w));
  w = {w.x / wLength, w.y / wLength, w.z / wLength};

  // As far as the region's farthest corner, and a step beyond.
  const LatticeRegion& r = edges.Region();
  double farthest = 0.0;
  for (const GeoPosition corner :
       {GeoPosition{r.southMinutes, r.westMinutes}, GeoPosition{r.southMinutes, r.eastMinutes},
        GeoPosition{r.northMinutes, r.westMinutes}, GeoPosition{r.northMinutes, r.eastMinutes}}) {
    const Direction c =
        DirectionOf(MinutesToRadians(corner.latMinutes), MinutesToRadians(corner.lonMinutes));
    farthest = std::max(farthest, std::acos(std::clamp(DotOf(u, c), -1.0, 1.0)));
  }
  const double radius = PrimeVerticalRadius(from.lat);
  const double angleStep = kExtensionStepMetres / radius;
  constexpr double kQuarterTurn = 1.5707963267948966;
  const double last = std::min(farthest + angleStep, kQuarterTurn);

  std::vector<GeoPosition> walk;
  for (double angle = 0.0; angle <= last + angleStep * 0.5; angle += angleStep) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    walk.push_back(PositionOf({c * u.x + s * w.x, c * u.y + s * w.y, c * u.z + s * w.z}));
  }

  // Each vertex near the region onto the extension: across the walk the
  // count is least (or most) on it and grows (or falls) with the square of
  // the distance, so a parabola through three counts finds it.
  const double marginMinutes = 2.0 * kExtensionStepMetres / kMetresPerNauticalMile;
  const LatticeRegion near = Widened(r, marginMinutes, marginMinutes * 2.0);
  for (std::size_t i = 1; i < walk.size(); ++i) {
    const GeoPosition p = walk[i];
    if (!Contains(near, p))
      continue;
    const Vec course = Between(walk[i - 1], p);
    const double length = Length(course);
    const Vec across{-course.north / length, course.east / length};
    const double d = kExtensionProbeMetres;
    const double before = field.Lanes(Moved(p, {-d * across.east, -d * across.north}))[k];
    const double middle = field.Lanes(p)[k];
    const double after = field.Lanes(Moved(p, {d * across.east, d * across.north}))[k];
    const double bend = before - 2.0 * middle + after;
    if (!(std::fabs(bend) > 0.0))
      continue;
    const double offset = d * (before - after) / (2.0 * bend);
    if (std::fabs(offset) <= 2.0 * d)
      walk[i] = Moved(p, {offset * across.east, offset * across.north});
  }

  return ClippedToRegion(walk, r);
}
}  // namespace skerrit::detail
