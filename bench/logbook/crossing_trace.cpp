#include "crossing_trace.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/geometry.h"
#include "engine/readings.h"
#include "engine/units.h"

namespace skerrit::logbook {
namespace {

constexpr double kKmPerMinute = 1.852;
constexpr double kGradientStepMinutes = 0.01;  // about 18 m
constexpr int kMostSteps = 2000;
constexpr double kMostKm = 1000.0;  // walked each way at most
// A step is at most this share of the way to where the second line would
// cross if it ran straight, and at most kLongestStepKm.
constexpr double kFarStepShare = 0.3;
constexpr double kLongestStepKm = 5.0;
// Where the line bends, a step turns the walk by at most this, radians, and
// is no shorter than kShortestStepKm.
constexpr double kLargestTurnRadians = 0.05;
constexpr double kShortestStepKm = 0.1;

// Newton's steps towards a crossing: at most this many, each at most this
// long, settled below kSettledKm.
constexpr int kMostNewtonSteps = 50;
constexpr double kLongestNewtonStepKm = 10.0;
constexpr double kSettledKm = 1e-4;

double KmBetween(GeoPosition a, GeoPosition b) {
  const double rad = kDegreesPerMinute * kRadiansPerDegree;
  return EllipsoidDistance(a.latMinutes * rad, a.lonMinutes * rad, b.latMinutes * rad,
                           b.lonMinutes * rad) /
         kMetresPerKilometre;
}

struct Local {
  double east;   // per km east
  double north;  // per km north
};

double CosLat(GeoPosition p) {
  return std::cos(p.latMinutes * kDegreesPerMinute * kRadiansPerDegree);
}

GeoPosition Moved(GeoPosition p, Local km) {
  return {p.latMinutes + km.north / kKmPerMinute,
          p.lonMinutes + km.east / (kKmPerMinute * CosLat(p))};
}

// The two lines' lane counts less their own at `p`, and their gradients,
// lanes per kilometre (one-sided differences over kGradientStepMinutes).
struct Look {
  double first, second;
  Local firstGradient, secondGradient;
};

Look LookAt(const PreparedChain& chain, GeoPosition p, LineOfPosition first,
            LineOfPosition second) {
  const std::size_t i = IndexOf(first.pattern), j = IndexOf(second.pattern);
  const double h = kGradientStepMinutes;
  const std::array<double, 4> here = LaneCountsAt(chain, p);
  const std::array<double, 4> north = LaneCountsAt(chain, {p.latMinutes + h, p.lonMinutes});
  const std::array<double, 4> east = LaneCountsAt(chain, {p.latMinutes, p.lonMinutes + h});
  const double northKm = h * kKmPerMinute, eastKm = h * kKmPerMinute * CosLat(p);
  return {here[i] - first.laneCount,
          here[j] - second.laneCount,
          {(east[i] - here[i]) / eastKm, (north[i] - here[i]) / northKm},
          {(east[j] - here[j]) / eastKm, (north[j] - here[j]) / northKm}};
}

// Across to the line along `gradient`, `steps` Newton steps.
GeoPosition OntoLine(const PreparedChain& chain, GeoPosition p, LineOfPosition line, Local gradient,
                     int steps) {
  const double norm2 = gradient.east * gradient.east + gradient.north * gradient.north;
  if (!(norm2 > 0.0))
    return p;
  for (int k = 0; k < steps; ++k) {
    const double off = (LaneCountsAt(chain, p)[IndexOf(line.pattern)] - line.laneCount) / norm2;
    p = Moved(p, {-off * gradient.east, -off * gradient.north});
  }
  return p;
}

}  // namespace

std::vector<GeoPosition> OtherCrossings(const PreparedChain& chain, LineOfPosition first,
                                        LineOfPosition second, GeoPosition from,
                                        const std::function<bool(GeoPosition)>& inReach) {
  std::vector<GeoPosition> crossings;
  const Look atFrom = LookAt(chain, from, first, second);
  const GeoPosition origin = OntoLine(chain, from, first, atFrom.firstGradient, 3);
  for (double way : {1.0, -1.0}) {
    GeoPosition p = origin;
    Local previousTangent{0.0, 0.0};
    bool havePrevious = false;
    double previous = 0.0;
    GeoPosition previousPoint = p;
    double travelledKm = 0.0;
    double lastKm = 0.0;
    for (int step = 0; step < kMostSteps && travelledKm < kMostKm; ++step) {
      const Look look = LookAt(chain, p, first, second);
      if (step > 0 && travelledKm >= kSameCrossingKm) {
        if (havePrevious && (look.second < 0.0) != (previous < 0.0)) {
          const double t = previous / (previous - look.second);
          const GeoPosition crossing{
              previousPoint.latMinutes + t * (p.latMinutes - previousPoint.latMinutes),
              previousPoint.lonMinutes + t * (p.lonMinutes - previousPoint.lonMinutes)};
          if (KmBetween(origin, crossing) >= kSameCrossingKm)
            crossings.push_back(crossing);
        }
        havePrevious = true;
        previous = look.second;
        previousPoint = p;
      }
      const Local g = look.firstGradient;
      const double norm = std::hypot(g.east, g.north);
      if (!(norm > 0.0))
        break;
      Local tangent{-g.north / norm * way, g.east / norm * way};
      double turn = 0.0;  // radians since the last step
      if (step > 0) {
        double dot = tangent.east * previousTangent.east + tangent.north * previousTangent.north;
        if (dot < 0.0) {
          tangent = {-tangent.east, -tangent.north};
          dot = -dot;
        }
        turn = std::acos(std::fmin(dot, 1.0));
      }
      previousTangent = tangent;
      // Longer steps where the second line is still far off along this one.
      const double slope = std::fabs(look.secondGradient.east * tangent.east +
                                     look.secondGradient.north * tangent.north);
      double km = kTraceStepKm;
      if (havePrevious && slope > 0.0)
        km = std::clamp(kFarStepShare * std::fabs(look.second) / slope, kTraceStepKm,
                        kLongestStepKm);
      // Short steps where the line bends (around a baseline's extension).
      if (turn > 0.0 && lastKm > 0.0)
        km = std::fmax(std::fmin(km, kLargestTurnRadians * lastKm / turn), kShortestStepKm);
      lastKm = km;
      p = OntoLine(chain, Moved(p, {tangent.east * km, tangent.north * km}), first, g, 1);
      travelledKm += km;
      if (!InAreaOfPositions(p.latMinutes, p.lonMinutes) || !inReach(p))
        break;
    }
  }
  return crossings;
}

std::optional<GeoPosition> CrossingNear(const PreparedChain& chain, LineOfPosition first,
                                        LineOfPosition second, GeoPosition from) {
  GeoPosition p = from;
  for (int step = 0; step < kMostNewtonSteps; ++step) {
    const Look look = LookAt(chain, p, first, second);
    const Local a = look.firstGradient, b = look.secondGradient;
    const double determinant = a.east * b.north - a.north * b.east;
    if (!(determinant != 0.0) || !std::isfinite(determinant))
      return std::nullopt;
    // The step that zeroes both counts on their tangent planes, kilometres.
    Local km{-(look.first * b.north - look.second * a.north) / determinant,
             -(a.east * look.second - b.east * look.first) / determinant};
    const double length = std::hypot(km.east, km.north);
    if (length > kLongestNewtonStepKm)
      km = {km.east * kLongestNewtonStepKm / length, km.north * kLongestNewtonStepKm / length};
    p = Moved(p, km);
    if (!InAreaOfPositions(p.latMinutes, p.lonMinutes))
      return std::nullopt;
    if (length < kSettledKm)
      return p;
  }
  return std::nullopt;
}

}  // namespace skerrit::logbook
