#include "engine/detail/lattice_tracer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace skerrit::detail {
namespace {

// A step is refused when the line turns through more than this between its
// ends, radians (30 degrees): the step has left the line it follows.
constexpr double kLargestTurn = 0.5235987755982988;

// Steps along a line never shrink below this, metres: the line is given up.
constexpr double kSmallestStepMetres = 0.01;

// A guard against a line that never reaches an edge.
constexpr std::size_t kMostVertices = 200000;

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
}  // namespace

std::vector<TracedLine> TracedLines(const LaneField& field, const Edges& edges,
                                    const LatticeOptions& options,
                                    std::vector<Crossing>& crossings) {
  Tracer tracer(field, edges, options, crossings);
  std::vector<TracedLine> lines;
  for (std::size_t i = 0; i < crossings.size(); ++i) {
    if (crossings[i].used)
      continue;
    if (std::optional<TracedLine> traced = tracer.From(crossings[i]))
      lines.push_back(std::move(*traced));
  }
  return lines;
}

}  // namespace skerrit::detail
