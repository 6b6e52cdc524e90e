#include "engine/line_walk.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/drawing_lanes.h"
#include "engine/lane_gradient.h"
#include "engine/units.h"

namespace skerrit {
namespace {

// A step of `east` and `north` metres from `at`, in minutes of arc; a minute of
// latitude taken as a nautical mile, which the next correction onto the line
// makes good.
GeoPosition Moved(GeoPosition at, double east, double north) {
  const double cos_lat = std::cos(MinutesToRadians(at.latMinutes));
  return {at.latMinutes + north / kMetresPerNauticalMile,
          at.lonMinutes + east / (kMetresPerNauticalMile * cos_lat)};
}

// Two directions of the walk this far apart, degrees, are a bend: the next
// steps are shorter. Under kStraightDegrees the line runs straight.
// Where the other count misses its reading by more than kFarMissLanes,
// steps may be as long as kFarWalkStepMetres (shortened for bends alike).
constexpr double kFarMissLanes = 5.0;
constexpr double kFarWalkStepMetres = 50000.0;

constexpr double kBendCos = 0.9659258262890683;      // cos 15 degrees
constexpr double kStraightCos = 0.9961946980917455;  // cos 5 degrees

// The walk's point: on the line, with the other line's lane count minus its
// reading there and the line's direction.
struct WalkPoint {
  GeoPosition position;
  double acrossMiss = 0.0;  // lanes
  LaneGradient along, across;
  bool ok = false;
};

// The walk finds starts, not positions: it counts lanes by the drawing's
// faster arithmetic, and SolveFix settles each start by the exact one.
WalkPoint OnTheLine(const DrawingChain& chain, const LineToWalk& line, GeoPosition near) {
  WalkPoint point;
  const DrawingLanes lanes = DrawingLanesAt(chain, near);
  const std::array<double, 4>& counts = lanes.counts;
  const std::array<LaneGradient, 4> gradients = DrawingGradients(chain, lanes);
  const LaneGradient& g = gradients[IndexOf(line.along)];
  const LaneGradient& h = gradients[IndexOf(line.across)];
  const double g2 = g.east * g.east + g.north * g.north;
  const double miss = counts[IndexOf(line.along)] - line.alongLanes;
  if (!(g2 > 0.0) || !std::isfinite(miss))
    return point;
  // One Newton step back onto the line, across it; the other count follows
  // by its gradient.
  const double east = -miss * g.east / g2;
  const double north = -miss * g.north / g2;
  point.position = Moved(near, east, north);
  point.acrossMiss =
      counts[IndexOf(line.across)] - line.acrossLanes + h.east * east + h.north * north;
  point.along = g;
  point.across = h;
  point.ok = std::isfinite(point.acrossMiss) &&
             InAreaOfPositions(point.position.latMinutes, point.position.lonMinutes);
  return point;
}

// Between two points of the walk where the other count misses its reading
// by `a_miss` and `b_miss` of opposite signs, the place where it meets it:
// two secant steps, each put back on the line.
GeoPosition SecantStart(const DrawingChain& chain, const LineToWalk& line, GeoPosition a,
                        double a_miss, GeoPosition b, double b_miss) {
  for (int round = 0; round < 2; ++round) {
    const double t = a_miss / (a_miss - b_miss);
    const WalkPoint between = OnTheLine(chain, line,
                                        {a.latMinutes + t * (b.latMinutes - a.latMinutes),
                                         a.lonMinutes + t * (b.lonMinutes - a.lonMinutes)});
    if (!between.ok)
      return std::fabs(a_miss) < std::fabs(b_miss) ? a : b;
    if ((between.acrossMiss < 0.0) == (a_miss < 0.0)) {
      a = between.position;
      a_miss = between.acrossMiss;
    } else {
      b = between.position;
      b_miss = between.acrossMiss;
    }
  }
  return std::fabs(a_miss) < std::fabs(b_miss) ? a : b;
}

}  // namespace

std::vector<GeoPosition> CrossingStartsAlongLine(const PreparedChain& prepared,
                                                 const LineToWalk& line, GeoPosition from,
                                                 double reachMetres) {
  const DrawingChain chain = PrepareDrawing(prepared);
  std::vector<GeoPosition> starts;
  const WalkPoint first = OnTheLine(chain, line, from);
  if (!first.ok)
    return starts;
  for (const double way : {1.0, -1.0}) {
    WalkPoint point = first;
    double walked = 0.0;
    double last_miss = first.acrossMiss;
    double before_last_miss = first.acrossMiss;
    GeoPosition last_position = first.position;
    // The longest step for where the line bends: halved when it turns more
    // than kBendDegrees between two points, lengthened again where it runs
    // straight, so that a step never cuts across a tight bend.
    double longest = kLongestWalkStepMetres;
    double last_east = 0.0, last_north = 0.0;
    while (walked < reachMetres) {
      const LaneGradient& g = point.along;
      const double norm = std::hypot(g.east, g.north);
      // Along the line: its gradient turned a quarter clockwise.
      const double east = way * g.north / norm;
      const double north = -way * g.east / norm;
      // The other count changes this fast along the line, lanes per metre:
      // half the distance to its reading at that rate cannot step over it.
      const double rate = std::fabs(point.across.east * east + point.across.north * north);
      if (walked > 0.0) {
        const double turn_cos = east * last_east + north * last_north;
        if (turn_cos < kBendCos)
          longest = std::fmax(0.5 * longest, kShortestWalkStepMetres);
        else if (turn_cos > kStraightCos)
          longest = std::fmin(1.5 * longest, kLongestWalkStepMetres);
      }
      last_east = east;
      last_north = north;
      // Far from the other line's reading a step may be longer still.
      const double cap = std::fabs(point.acrossMiss) > kFarMissLanes
                             ? longest * (kFarWalkStepMetres / kLongestWalkStepMetres)
                             : longest;
      double step = cap;
      if (rate > 0.0)
        step = std::clamp(0.5 * std::fabs(point.acrossMiss) / rate, kShortestWalkStepMetres, cap);
      const WalkPoint next =
          OnTheLine(chain, line, Moved(point.position, step * east, step * north));
      if (!next.ok)
        break;
      walked += step;
      const double miss = next.acrossMiss;
      if ((miss < 0.0) != (last_miss < 0.0) && walked > kShortestWalkStepMetres) {
        // The other line crosses between the last two points: start where
        // it crosses by the secant, put back on the line, so that SolveFix
        // settles there and not on a crossing beside it.
        starts.push_back(SecantStart(chain, line, last_position, last_miss, next.position, miss));
      } else if (std::fabs(last_miss) < std::fabs(before_last_miss) &&
                 std::fabs(last_miss) < std::fabs(miss) && std::fabs(last_miss) < 0.5) {
        // The other line comes near and turns away: it may touch or cross
        // twice within a step.
        starts.push_back(last_position);
      }
      before_last_miss = last_miss;
      last_miss = miss;
      last_position = next.position;
      point = next;
      // Back at the beginning: a closed line.
      if (walked > 2.0 * kLongestWalkStepMetres &&
          std::fabs(next.position.latMinutes - first.position.latMinutes) < 0.05 &&
          std::fabs(next.position.lonMinutes - first.position.lonMinutes) < 0.05)
        break;
    }
  }
  return starts;
}

}  // namespace skerrit
