#include "engine/lattice_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/decimal.h"
#include "engine/drawing_lanes.h"
#include "engine/ellipsoid.h"
#include "engine/geometry.h"
#include "engine/reading_text.h"
#include "engine/readings.h"
#include "engine/units.h"

namespace skerrit {
namespace {

// Edges are sampled this often for the lines that cross them, metres: well
// inside the narrowest lane (half the purple wavelength, about 350 m).
constexpr double kEdgeSampleMetres = 200.0;

// The vertices of the baseline extensions lie this far apart, metres; over
// such a step their course departs from the chord by well under a metre.
constexpr double kExtensionStepMetres = 5000.0;

// The offsets across an extension at which its course is refined, metres.
constexpr double kExtensionProbeMetres = 300.0;

// A vertex is aimed at a quarter of the tolerance it is promised, and
// within a tenth of the deviation asked for: where the lanes are wide, a
// thousandth of a lane is metres, which the segments on either side of the
// vertex would take on.
constexpr double kVertexAim = kVertexLaneTolerance / 4.0;
constexpr double kVertexAimOfDeviation = 0.1;

// Whether a miss of `miss` lanes, where the count grows by `slope` lanes per
// metre, is within both aims.
bool WithinAim(double miss, double slope, double aimMetres) {
  return std::fabs(miss) <= kVertexAim && std::fabs(miss) <= aimMetres * std::fabs(slope);
}

// A step is refused when the line turns through more than this between its
// ends, radians (30 degrees): the step has left the line it follows.
constexpr double kLargestTurn = 0.5235987755982988;

// Steps along a line never shrink below this, metres: the line is given up.
constexpr double kSmallestStepMetres = 0.01;

// A guard against a line that never reaches an edge.
constexpr std::size_t kMostVertices = 200000;

struct Vec {
  double east;
  double north;
};

double Dot(Vec a, Vec b) {
  return a.east * b.east + a.north * b.north;
}
// Steps and gradients are far from overflow, so no hypot.
double Length(Vec a) {
  return std::sqrt(a.east * a.east + a.north * a.north);
}

// Metres in a minute of latitude and of longitude at a latitude, taking the
// meridian's curvature as the prime vertical's: only steps are measured so,
// the lane counts place every vertex.
struct Frame {
  double north;
  double east;
};

Frame FrameAt(double latMinutes) {
  const double lat = MinutesToRadians(latMinutes);
  const double sinLat = std::sin(lat);
  const double primeVertical =
      detail::kSemiMajor / std::sqrt(1.0 - (sinLat * sinLat) * detail::kEccentricitySq);
  const double perMinute = primeVertical * MinutesToRadians(1.0);
  return {perMinute, perMinute * std::cos(lat)};
}

GeoPosition Moved(GeoPosition from, Vec metres) {
  const Frame frame = FrameAt(from.latMinutes);
  return {from.latMinutes + metres.north / frame.north, from.lonMinutes + metres.east / frame.east};
}

// From `a` to `b`, metres east and north.
Vec Between(GeoPosition a, GeoPosition b) {
  const Frame frame = FrameAt(0.5 * (a.latMinutes + b.latMinutes));
  return {(b.lonMinutes - a.lonMinutes) * frame.east, (b.latMinutes - a.latMinutes) * frame.north};
}

// The lane counts of a position and how they grow there.
struct Probe {
  GeoPosition at;
  std::array<double, 4> lanes;
  std::array<Vec, 4> gradient;  // lanes per metre, by pattern
  Frame frame;                  // at `at`, from the sine and cosine the counts took
};

// Moved and Between with the frames of probes: no sine or cosine more.
GeoPosition MovedFrom(const Probe& from, Vec metres) {
  return {from.at.latMinutes + metres.north / from.frame.north,
          from.at.lonMinutes + metres.east / from.frame.east};
}

Vec BetweenProbes(const Probe& a, const Probe& b) {
  const Frame frame{0.5 * (a.frame.north + b.frame.north), 0.5 * (a.frame.east + b.frame.east)};
  return {(b.at.lonMinutes - a.at.lonMinutes) * frame.east,
          (b.at.latMinutes - a.at.latMinutes) * frame.north};
}

// The lane counts of a chain as a field over the ellipsoid: the drawing
// counts (engine/drawing_lanes.h) to find and follow the lines, the engine's
// own to measure them. A count grows with the distance from the master and
// shrinks with the distance from the slave, so its gradient is the
// difference of the unit vectors towards the slave and towards the master
// over the wavelength; the directions are taken on the sphere, which serves
// to find a line and to step along it.
class LaneField {
 public:
  enum class Counts { Drawing, Engine };

  LaneField(const PreparedChain& chain, Counts counts)
      : chain_(chain), drawing_(PrepareDrawing(chain)), counts_(counts) {}

  const PreparedChain& Chain() const { return chain_; }
  std::array<double, 4> Lanes(GeoPosition at) const {
    return counts_ == Counts::Drawing ? DrawingLanesAt(drawing_, at).counts
                                      : LaneCountsAt(chain_, at);
  }

  Probe At(GeoPosition at) const {
    DrawingLanes lanes = DrawingLanesAt(drawing_, at);
    if (counts_ == Counts::Engine)
      lanes.counts = LaneCountsAt(chain_, at);
    const double perMinute = lanes.primeVertical * MinutesToRadians(1.0);
    Probe probe{at, lanes.counts, {}, {perMinute, perMinute * lanes.cosLat}};
    Vec toward[4];
    for (std::size_t i = 0; i < 4; ++i) {
      const detail::SurfacePoint& station = chain_.station[i];
      const Vec v{lanes.sinDlon[i] * station.cosLat,
                  lanes.cosLat * station.sinLat - lanes.sinLat * station.cosLat * lanes.cosDlon[i]};
      const double length = Length(v);
      toward[i] = {v.east / length, v.north / length};
    }
    for (std::size_t k = 1; k <= 3; ++k) {
      const double wavelength = chain_.wavelength[k];
      if (wavelength > 0.0)
        probe.gradient[k] = {(toward[k].east - toward[0].east) / wavelength,
                             (toward[k].north - toward[0].north) / wavelength};
    }
    return probe;
  }

 private:
  const PreparedChain& chain_;
  DrawingChain drawing_;
  Counts counts_;
};

// The point where pattern `k` counts `level` lanes, within the aims
// (`aimMetres` across the line), reached by Newton's steps along the gradient
// from `start`; none when the steps do not settle.
std::optional<Probe> OntoLevel(const LaneField& field, GeoPosition start, std::size_t k,
                               double level, double aimMetres) {
  constexpr int kMostSteps = 10;
  Probe probe = field.At(start);
  for (int step = 0; step < kMostSteps; ++step) {
    const double miss = probe.lanes[k] - level;
    const Vec g = probe.gradient[k];
    if (WithinAim(miss, Length(g), aimMetres))
      return probe;
    const double squared = Dot(g, g);
    if (!(squared > 0.0) || !std::isfinite(miss))
      return std::nullopt;
    probe = field.At(MovedFrom(probe, {-miss * g.east / squared, -miss * g.north / squared}));
  }
  if (std::fabs(probe.lanes[k] - level) <= kVertexLaneTolerance)
    return probe;
  return std::nullopt;
}

// The direction of the line through a probe, a unit vector with the higher
// counts on its right when `side` is 1, on its left when -1.
Vec Tangent(const Probe& probe, std::size_t k, double side) {
  const Vec g = probe.gradient[k];
  const double length = Length(g);
  return {side * g.north / length, -side * g.east / length};
}

// Whether pattern `k` crosses every other pattern of the chain at less than
// `degrees` at the probe: the cosine of each crossing above that of `degrees`
// (`weakCosine`), no angle computed.
struct WeakCrossing {
  double degrees;
  double weakCosine;
};

WeakCrossing WeakCrossingOf(double degrees) {
  return {degrees, std::cos(degrees / kDegreesPerRadian)};
}

bool CrossesWeakly(const PreparedChain& chain, const Probe& probe, std::size_t k,
                   WeakCrossing weak) {
  const Vec g = probe.gradient[k];
  bool weakly = weak.degrees > 0.0;
  for (std::size_t j = 1; j <= 3; ++j) {
    if (j == k || !(chain.wavelength[j] > 0.0))
      continue;
    const Vec h = probe.gradient[j];
    const double cosine = std::fabs(Dot(g, h)) / (Length(g) * Length(h));
    if (std::min(1.0, cosine) <= weak.weakCosine)
      weakly = false;
  }
  return weakly;
}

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
                                       double f1, double aimMetres) {
  constexpr int kMostSteps = 40;
  const double target = static_cast<double>(level);
  // Lanes per metre along the edge, no more than across the line: a miss
  // within the aim along the edge is within it across the line too.
  const double slope = std::fabs(f1 - f0) / ((u1 - u0) * edges.LengthMetres(edge));
  for (int step = 0; step < kMostSteps; ++step) {
    const double u = u1 - f1 * (u1 - u0) / (f1 - f0);
    const GeoPosition at = edges.At(edge, u);
    const double f = field.Lanes(at)[k] - target;
    if (!std::isfinite(f))
      return std::nullopt;
    if (WithinAim(f, slope, aimMetres))
      return Crossing{k, level, edge, u, at};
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

std::vector<Crossing> EdgeCrossings(const LaneField& field, const Edges& edges,
                                    const Selection& selection, double aimMetres) {
  constexpr double kMostSamples = 100000.0;
  std::vector<Crossing> crossings;
  for (int edge = 0; edge < Edges::kCount; ++edge) {
    const double wanted = std::ceil(edges.LengthMetres(edge) / kEdgeSampleMetres);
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

struct TracedLine {
  std::size_t pattern;
  long level;
  std::vector<GeoPosition> points;
  std::vector<bool> weak;
};

class Tracer {
 public:
  Tracer(const LaneField& field, const Edges& edges, const LatticeOptions& options,
         std::vector<Crossing>& crossings)
      : field_(field),
        edges_(edges),
        options_(options),
        crossings_(crossings),
        weak_(WeakCrossingOf(options.weakCrossingDegrees)) {
    const LatticeRegion& r = edges.Region();
    const double diagonal =
        Length(Between({r.southMinutes, r.westMinutes}, {r.northMinutes, r.eastMinutes}));
    constexpr double kLongestStepMetres = 10000.0;
    constexpr double kShortestLongStepMetres = 50.0;
    constexpr double kSteps = 8.0;
    longestStep_ = std::clamp(diagonal / kSteps, kShortestLongStepMetres, kLongestStepMetres);
    aimMetres_ = kVertexAimOfDeviation * options.maxDeviationMetres;
  }

  // The line that enters the region at `entry`, followed to where it leaves.
  std::optional<TracedLine> From(Crossing& entry) {
    entry.used = true;
    const std::size_t k = entry.pattern;
    const double level = static_cast<double>(entry.level);
    const std::optional<Probe> start = OntoLevel(field_, entry.at, k, level, aimMetres_);
    if (!start)
      return std::nullopt;
    Probe here = *start;
    here.at = entry.at;  // on the edge, within the aim already
    const Vec inward = Edges::Inward(entry.edge);
    const double along = Dot(Tangent(here, k, 1.0), inward);
    constexpr double kGrazing = 1e-3;
    if (std::fabs(along) < kGrazing)
      return std::nullopt;  // runs along the edge
    const double side = along > 0.0 ? 1.0 : -1.0;

    TracedLine line{k, entry.level, {}, {}};
    Add(line, here);
    Vec tangent = Tangent(here, k, side);
    constexpr double kFirstStepMetres = 100.0;
    double step = std::min(kFirstStepMetres, longestStep_);
    const double allowed = 0.8 * options_.maxDeviationMetres;  // a margin for the estimate
    while (line.points.size() < kMostVertices) {
      const GeoPosition guess = MovedFrom(here, {step * tangent.east, step * tangent.north});
      const std::optional<Probe> next = OntoLevel(field_, guess, k, level, aimMetres_);
      double deviation = 0.0;
      bool taken = false;
      Vec nextTangent{};
      if (next) {
        nextTangent = Tangent(*next, k, side);
        const Vec chord = BetweenProbes(here, *next);
        const double chordLength = Length(chord);
        const double turn = std::atan2(
            std::fabs(tangent.east * nextTangent.north - tangent.north * nextTangent.east),
            Dot(tangent, nextTangent));
        // A circular arc through the two ends departs from the chord by a
        // quarter of its length times a quarter of its turn; where the bend
        // changes along the step, the count at the chord's middle tells more.
        deviation = chordLength * turn / 8.0;
        taken =
            turn < kLargestTurn && Dot(chord, tangent) > 0.8 * chordLength && deviation <= allowed;
        if (taken) {
          const GeoPosition middle{0.5 * (here.at.latMinutes + next->at.latMinutes),
                                   0.5 * (here.at.lonMinutes + next->at.lonMinutes)};
          const double measured =
              std::fabs(field_.Lanes(middle)[k] - level) / Length(here.gradient[k]);
          deviation = std::max(deviation, measured);
          taken = deviation <= allowed;
        }
      }
      if (!taken) {
        step *=
            next && deviation > allowed ? std::max(0.3, 0.9 * std::sqrt(allowed / deviation)) : 0.5;
        if (step < kSmallestStepMetres)
          break;
        continue;
      }
      if (!edges_.Contains(next->at)) {
        Add(line, Leaving(here, *next, k, static_cast<long>(level), step));
        break;
      }
      Add(line, *next);
      here = *next;
      tangent = nextTangent;
      const double grow = deviation > 0.0 ? 0.9 * std::sqrt(allowed / deviation) : 2.0;
      step = std::min(longestStep_, step * std::clamp(grow, 1.0, 2.0));
    }
    if (line.points.size() < 2)
      return std::nullopt;
    return line;
  }

 private:
  void Add(TracedLine& line, const Probe& probe) {
    line.points.push_back(probe.at);
    line.weak.push_back(CrossesWeakly(field_.Chain(), probe, line.pattern, weak_));
  }

  // The point where the line leaves the region between `inside` and
  // `outside`: the crossing found on that edge when there is one near, else
  // the level found along the edge from where the chord leaves.
  Probe Leaving(const Probe& inside, const Probe& outside, std::size_t k, long level, double step) {
    const auto [edge, t] = edges_.Exit(inside.at, outside.at);
    const GeoPosition chordExit{
        inside.at.latMinutes + t * (outside.at.latMinutes - inside.at.latMinutes),
        inside.at.lonMinutes + t * (outside.at.lonMinutes - inside.at.lonMinutes)};
    const double u = edges_.FractionOf(edge, chordExit);
    const double edgeLength = edges_.LengthMetres(edge);
    constexpr double kNearMetres = 100.0;
    Crossing* nearest = nullptr;
    for (Crossing& c : crossings_) {
      if (c.used || c.pattern != k || c.level != level || c.edge != edge)
        continue;
      if (std::fabs(c.u - u) * edgeLength > std::max(kNearMetres, 2.0 * step))
        continue;
      if (nearest == nullptr || std::fabs(c.u - u) < std::fabs(nearest->u - u))
        nearest = &c;
    }
    if (nearest != nullptr) {
      nearest->used = true;
      return field_.At(nearest->at);
    }
    // Newton's steps along the edge.
    Probe probe = field_.At(chordExit);
    double along = u;
    const Vec direction = Between(edges_.Start(edge), edges_.End(edge));
    const double edgeMetres = Length(direction);
    for (int i = 0; i < 10; ++i) {
      const double slope = Dot(probe.gradient[k], direction);  // lanes per whole edge
      if (WithinAim(probe.lanes[k] - static_cast<double>(level), slope / edgeMetres, aimMetres_))
        break;
      if (!(std::fabs(slope) > 0.0))
        break;
      along = std::clamp(along - (probe.lanes[k] - static_cast<double>(level)) / slope, 0.0, 1.0);
      probe = field_.At(edges_.At(edge, along));
    }
    return probe;
  }

  const LaneField& field_;
  const Edges& edges_;
  const LatticeOptions& options_;
  std::vector<Crossing>& crossings_;
  WeakCrossing weak_;
  double longestStep_ = 0.0;
  double aimMetres_ = 0.0;
};

// The zone text and lane number of a lane count, as a receiver reads it.
void NameLine(LatticeLine& line) {
  const std::string text = LaneReadingText(line.laneCount, line.pattern);
  line.zone = text.substr(0, 2);
  line.lane = ParseReadingText(text).lane;
}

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

// The extension of the baseline from `other` through `from` onward beyond
// `from`, cut to the region: the line where pattern `k` counts its least
// (behind the master) or its most (beyond the slave).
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

  // Cut to the region, segment by segment (Liang and Barsky).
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
    if (t0 > 0.0)
      flush();
    if (run.empty())
      run.push_back({a.latMinutes + t0 * dLat, a.lonMinutes + t0 * dLon});
    run.push_back({a.latMinutes + t1 * dLat, a.lonMinutes + t1 * dLon});
    if (t1 < 1.0)
      flush();
  }
  flush();
  return runs;
}

}  // namespace

std::optional<LatticeRegion> ChainArea(ChainId chain) {
  if (!IsChainInTable(chain))
    return std::nullopt;
  const ChainEntry& entry = ChainTable[chain];
  LatticeRegion area{1e300, 1e300, -1e300, -1e300};
  for (int i = 0; i < 4; ++i) {
    const double lat = RadiansToMinutes(entry.stationLat[i]);
    const double lon = RadiansToMinutes(entry.stationLon[i]);
    area.southMinutes = std::min(area.southMinutes, lat);
    area.northMinutes = std::max(area.northMinutes, lat);
    area.westMinutes = std::min(area.westMinutes, lon);
    area.eastMinutes = std::max(area.eastMinutes, lon);
  }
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
  const double halfLon = halfLat / std::cos(MinutesToRadians(centre.latMinutes));
  return {centre.latMinutes - halfLat, centre.lonMinutes - halfLon, centre.latMinutes + halfLat,
          centre.lonMinutes + halfLon};
}

std::vector<LatticeLine> LatticeLines(const PreparedChain& chain, const LatticeRegion& region,
                                      const LatticeOptions& options) {
  std::vector<LatticeLine> lines;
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
    selection.top[k] = 2.0 * chain.baseline[k] / chain.wavelength[k];
  }

  std::vector<Crossing> crossings =
      EdgeCrossings(field, edges, selection, kVertexAimOfDeviation * options.maxDeviationMetres);
  std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
    return a.pattern != b.pattern ? a.pattern < b.pattern : a.level < b.level;
  });
  Tracer tracer(field, edges, options, crossings);
  std::array<std::vector<LatticeLine>, 4> byPattern;
  for (std::size_t i = 0; i < crossings.size(); ++i) {
    if (crossings[i].used)
      continue;
    std::optional<TracedLine> traced = tracer.From(crossings[i]);
    if (!traced)
      continue;
    const auto pattern = static_cast<Pattern>(traced->pattern);
    const long perZone = ConstantsOf(pattern).lanesPerZone;
    // One line for each stretch of the same weakness.
    std::size_t begin = 0;
    for (std::size_t end = 1; end < traced->points.size(); ++end) {
      const bool last = end + 1 == traced->points.size();
      if (!last && traced->weak[end] == traced->weak[begin])
        continue;
      LatticeLine line;
      line.pattern = pattern;
      line.kind =
          traced->level % perZone == 0 ? LatticeLineKind::ZoneBoundary : LatticeLineKind::Lane;
      line.laneCount = static_cast<double>(traced->level);
      line.weak = traced->weak[begin];
      line.points.assign(traced->points.begin() + static_cast<std::ptrdiff_t>(begin),
                         traced->points.begin() + static_cast<std::ptrdiff_t>(end) + 1);
      NameLine(line);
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
        NameLine(line);
        lines.push_back(std::move(line));
      }
    };
    addExtension(chain.Master(), chain.SlaveOf(pattern), 0.0);
    addExtension(chain.SlaveOf(pattern), chain.Master(), selection.top[k]);
    std::vector<LatticeLine>& traced = byPattern[k];
    std::stable_sort(traced.begin(), traced.end(), [](const LatticeLine& a, const LatticeLine& b) {
      return a.laneCount < b.laneCount;
    });
    for (LatticeLine& line : traced)
      lines.push_back(std::move(line));
    traced.clear();  // a pattern named twice is drawn once
  }
  return lines;
}

std::string LatticeLabel(const LatticeLine& line) {
  const bool whole = line.lane == std::floor(line.lane);
  return line.zone + " " + FormatFixed(line.lane, whole ? 0 : 2);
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
    largest =
        std::max(largest, std::fabs(middle.lanes[k] - line.laneCount) / Length(middle.gradient[k]));
  }
  return largest;
}

}  // namespace skerrit
