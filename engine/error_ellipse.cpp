#include "engine/error_ellipse.h"

#include <array>
#include <cmath>

#include "engine/ellipsoid.h"
#include "engine/lane_gradient.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"
#include "engine/units.h"

namespace skerrit {
namespace {

using Gradient = LaneGradient;  // lanes per metre east and north

// The points probed along the first line lie at most this far from the
// fix, metres: the curve is fitted over the ellipse's length, but no farther
// than the lines' course is smooth.
constexpr double kLongestProbeMetres = 100000.0;

// The step of the lane counts' central differences, metres: short enough
// that the lines' bending does not show in them, long enough that the
// counts' last digits do not.
constexpr double kCountStepMetres = 10.0;

// The reading error's moves tried around its 95 % circle, where the lanes
// bend.
constexpr int kBendDirections = 8;

// A straight lines' answer that misses a moved line by no more than this
// share of the 95 % reading error is taken as it is: the field is near
// linear there, and the ellipse keeps its figures.
constexpr double kLinearEnough = 0.05;

// The steps that solve a moved crossing, at most, and the miss at which it
// has settled, a share of the miss that kLinearEnough lets pass: the
// crossing then lies within a few thousandths of the error's reach.
constexpr int kMostBendSteps = 8;
constexpr double kBendSettledShare = 0.1;

// The parts of the reading error tried, in turn, where the lines moved by
// the whole of it do not cross near the fix.
constexpr std::array<double, 3> kPartsOfTheError = {0.75, 0.5, 0.25};

constexpr double kPi = 3.14159265358979323846;

// `position` moved `east` and `north` metres, on the ellipsoid's radii of
// curvature there.
GeoPosition Moved(GeoPosition position, double east, double north) {
  const double lat = MinutesToRadians(position.latMinutes);
  const double sinLat = std::sin(lat);
  const double w2 = 1.0 - detail::kEccentricitySq * sinLat * sinLat;
  const double meridian =
      detail::kSemiMajor * (1.0 - detail::kEccentricitySq) / (w2 * std::sqrt(w2));
  const double parallel = detail::kSemiMajor / std::sqrt(w2) * std::cos(lat);
  return {position.latMinutes + north / meridian * kMinutesPerRadian,
          position.lonMinutes + east / parallel * kMinutesPerRadian};
}

// The extent of the fix along its major axis (unit vector `along`, east and
// north) that the 95 % reading error reaches on the lines' curved course,
// metres; `linear` is the straight-line semi-major axis.
//
// Along the first line, the second pattern's lanes less its reading there
// are g(s) = b s + a s^2 at s metres from the fix, fitted through two points
// of the line `probe` metres either side. The straight lines' semi-major
// axis is that of a reading error E = linear |b| in g. The crossing moves to
// the root of g(s) = d nearest the fix, for d = +E and -E; where one of them
// has no root the two crossings of the lines, the fix and the other one at
// -b / a, meet within the reading error, and the truth may lie at either:
// the extent reaches over the other one, by its own straight-line extent.
double CurvedExtent(const PreparedChain& chain, Pattern first, Pattern second, GeoPosition fix,
                    Gradient g1, double along_east, double along_north, double linear) {
  const std::array<double, 4> atFix = LaneCountsAt(chain, fix);
  const double norm2 = g1.east * g1.east + g1.north * g1.north;
  const auto onFirstLine = [&](double s) {
    GeoPosition p = Moved(fix, s * along_east, s * along_north);
    for (int step = 0; step < 3; ++step) {
      const double off = (LaneCountsAt(chain, p)[IndexOf(first)] - atFix[IndexOf(first)]) / norm2;
      p = Moved(p, -off * g1.east, -off * g1.north);
    }
    return LaneCountsAt(chain, p)[IndexOf(second)] - atFix[IndexOf(second)];
  };
  const double probe = std::fmin(linear, kLongestProbeMetres);
  const double ahead = onFirstLine(probe), behind = onFirstLine(-probe);
  const double b = (ahead - behind) / (2.0 * probe);
  const double a = (ahead + behind) / (2.0 * probe * probe);
  if (!std::isfinite(a) || !std::isfinite(b) || !(std::fabs(b) > 0.0))
    return linear;
  const double error = linear * std::fabs(b);
  if (b * b - 4.0 * std::fabs(a) * error < 0.0)
    return std::fabs(b / a) + linear;
  // The root of a s^2 + b s = d nearest 0, in the form that keeps its digits.
  const auto moved = [&](double d) {
    return std::fabs(2.0 * d / (b + std::copysign(std::sqrt(b * b + 4.0 * a * d), b)));
  };
  return std::fmax(moved(error), moved(-error));
}

// The gradient of the pattern's lane count itself at `position`, from
// central differences over kCountStepMetres.
Gradient CountGradient(const PreparedChain& chain, Pattern pattern, GeoPosition position) {
  const std::size_t k = IndexOf(pattern);
  const double h = kCountStepMetres;
  const double north = LaneCountsAt(chain, Moved(position, 0.0, h))[k] -
                       LaneCountsAt(chain, Moved(position, 0.0, -h))[k];
  const double east = LaneCountsAt(chain, Moved(position, h, 0.0))[k] -
                      LaneCountsAt(chain, Moved(position, -h, 0.0))[k];
  return {east / (2.0 * h), north / (2.0 * h)};
}

// The same of two patterns at once, from the same four points.
std::array<Gradient, 2> CountGradients(const PreparedChain& chain, Pattern first, Pattern second,
                                       GeoPosition position) {
  const double h = kCountStepMetres;
  const std::array<double, 4> n = LaneCountsAt(chain, Moved(position, 0.0, h));
  const std::array<double, 4> s = LaneCountsAt(chain, Moved(position, 0.0, -h));
  const std::array<double, 4> e = LaneCountsAt(chain, Moved(position, h, 0.0));
  const std::array<double, 4> w = LaneCountsAt(chain, Moved(position, -h, 0.0));
  const auto of = [&](Pattern pattern) {
    const std::size_t k = IndexOf(pattern);
    return Gradient{(e[k] - w[k]) / (2.0 * h), (n[k] - s[k]) / (2.0 * h)};
  };
  return {of(first), of(second)};
}

// The straight lines' ellipse of two gradients; none when they are parallel
// or a figure is not finite.
std::optional<ErrorEllipse> StraightEllipse(Gradient g1, Gradient g2, double laneSigma) {
  const double determinant = g1.east * g2.north - g1.north * g2.east;
  if (!(determinant != 0.0) || !std::isfinite(determinant))
    return std::nullopt;
  // J^-1, whose columns turn one lane of each pattern into metres east and north.
  const double m_ee = g2.north / determinant, m_e2 = -g1.north / determinant;
  const double m_ne = -g2.east / determinant, m_n2 = g1.east / determinant;
  const double variance = laneSigma * laneSigma;
  const double c_ee = variance * (m_ee * m_ee + m_e2 * m_e2);  // square metres
  const double c_nn = variance * (m_ne * m_ne + m_n2 * m_n2);
  const double c_en = variance * (m_ee * m_ne + m_e2 * m_n2);

  const double mean = (c_ee + c_nn) / 2.0;
  const double spread = std::hypot((c_ee - c_nn) / 2.0, c_en);
  const double larger = mean + spread;
  const double smaller = std::fmax(mean - spread, 0.0);  // never below 0 by rounding
  // The major axis lies at this angle from east, anticlockwise; as an azimuth
  // it is 90 degrees less, folded into [0, 180).
  const double from_east = 0.5 * std::atan2(2.0 * c_en, c_ee - c_nn) * kDegreesPerRadian;
  double azimuth = 90.0 - from_east;  // [0, 180]
  if (azimuth >= 180.0)
    azimuth -= 180.0;

  // The lines run across their gradients, so they cross at the gradients' angle.
  const double cross = std::fabs(determinant);
  const double dot = std::fabs(g1.east * g2.east + g1.north * g2.north);
  ErrorEllipse ellipse;
  ellipse.semiMajorMetres = std::sqrt(kChiSquare95TwoDegrees * larger);
  ellipse.semiMinorMetres = std::sqrt(kChiSquare95TwoDegrees * smaller);
  ellipse.majorAzimuthDegrees = azimuth;
  ellipse.crossingAngleDegrees = std::atan2(cross, dot) * kDegreesPerRadian;
  if (!std::isfinite(ellipse.semiMajorMetres) || !std::isfinite(ellipse.majorAzimuthDegrees))
    return std::nullopt;
  return ellipse;
}

// One of the fix's lines moved by `d1` lanes and the other by `d2`: where
// they cross, solved from the straight lines' answer (`east`, `north`
// metres from the fix) by steps on the lane counts' own gradients; none
// where the steps do not settle within kMostBendSteps or run beyond
// kLongestProbeMetres (the moved lines no longer cross near the fix).
struct MovedCrossing {
  bool linear;  // the straight lines' answer already lies on both moved lines
  std::optional<std::array<double, 2>> offset;  // metres east and north of the fix
};

MovedCrossing CrossingOfMovedLines(const PreparedChain& chain, Pattern first, Pattern second,
                                   GeoPosition fix, const std::array<double, 4>& atFix, double d1,
                                   double d2, double east, double north, double tolerance) {
  const auto misses = [&](GeoPosition p) {
    const std::array<double, 4> counts = LaneCountsAt(chain, p);
    return std::array<double, 2>{counts[IndexOf(first)] - atFix[IndexOf(first)] - d1,
                                 counts[IndexOf(second)] - atFix[IndexOf(second)] - d2};
  };
  std::array<double, 2> miss = misses(Moved(fix, east, north));
  if (std::fabs(miss[0]) <= tolerance && std::fabs(miss[1]) <= tolerance)
    return {true, std::array<double, 2>{east, north}};
  for (int step = 0; step < kMostBendSteps; ++step) {
    const auto [g1, g2] = CountGradients(chain, first, second, Moved(fix, east, north));
    const double determinant = g1.east * g2.north - g1.north * g2.east;
    if (!(determinant != 0.0) || !std::isfinite(determinant))
      return {false, std::nullopt};
    east -= (g2.north * miss[0] - g1.north * miss[1]) / determinant;
    north -= (-g2.east * miss[0] + g1.east * miss[1]) / determinant;
    if (!(std::hypot(east, north) <= kLongestProbeMetres))
      return {false, std::nullopt};
    miss = misses(Moved(fix, east, north));
    const double settled = kBendSettledShare * tolerance;
    if (std::fabs(miss[0]) <= settled && std::fabs(miss[1]) <= settled)
      return {false, std::array<double, 2>{east, north}};
  }
  return {false, std::nullopt};
}

// The ellipse widened to hold the crossings of the fix's lines moved by the
// 95 % reading error (kBendDirections moves around the circle of radius
// sqrt(kChiSquare95TwoDegrees) laneSigma in the two readings, which straight
// lines turn into the ellipse's own edge). Unchanged where every such
// crossing lies where the straight lines put it, to kLinearEnough of the
// reading error: there the field is near linear over the ellipse. Else its
// axes reach the farthest crossing along and across, and grow together
// until every crossing lies inside; where the moved lines do not cross near
// the fix, the major axis also reaches over the lines' other crossing
// (CurvedExtent).
std::optional<ErrorEllipse> Checked(const ErrorEllipse& ellipse) {
  if (!std::isfinite(ellipse.semiMajorMetres) || !std::isfinite(ellipse.semiMinorMetres))
    return std::nullopt;
  return ellipse;
}

ErrorEllipse HeldWhereTheLanesBend(const PreparedChain& chain, Pattern first, Pattern second,
                                   GeoPosition fix, Gradient g1, Gradient g2, double laneSigma,
                                   ErrorEllipse ellipse) {
  const double determinant = g1.east * g2.north - g1.north * g2.east;
  if (!(determinant != 0.0) || !std::isfinite(determinant) || !(laneSigma > 0.0))
    return ellipse;
  const std::array<double, 4> atFix = LaneCountsAt(chain, fix);
  const double reach = std::sqrt(kChiSquare95TwoDegrees) * laneSigma;  // lanes
  const double along = ellipse.majorAzimuthDegrees * kRadiansPerDegree;
  const double ue = std::sin(along), un = std::cos(along);
  bool bent = false, unsettled = false;
  double a = ellipse.semiMajorMetres, b = ellipse.semiMinorMetres;
  std::array<std::array<double, 2>, kBendDirections> held{};
  std::size_t count = 0;
  for (int k = 0; k < kBendDirections; ++k) {
    // A bend (the field's square terms) misses the straight lines alike in
    // opposite directions: where half the circle keeps to them, so does the
    // rest.
    if (k == kBendDirections / 2 && !bent)
      return ellipse;
    const double turn = 2.0 * kPi * k / kBendDirections;
    const double d1 = reach * std::cos(turn), d2 = reach * std::sin(turn);
    // The straight lines' move: J^-1 (d1, d2).
    const double east = (g2.north * d1 - g1.north * d2) / determinant;
    const double north = (-g2.east * d1 + g1.east * d2) / determinant;
    const MovedCrossing moved = CrossingOfMovedLines(chain, first, second, fix, atFix, d1, d2, east,
                                                     north, kLinearEnough * reach);
    if (moved.linear)
      continue;
    bent = true;
    std::optional<std::array<double, 2>> offset = moved.offset;
    // Where the lines moved by the whole error no longer cross near the fix,
    // a part of the error that still crosses, its move scaled up to the
    // whole: at least as far as that, the extent growing faster than the
    // error where two crossings meet.
    for (const double part : kPartsOfTheError) {
      if (offset)
        break;
      const MovedCrossing partly =
          CrossingOfMovedLines(chain, first, second, fix, atFix, part * d1, part * d2, part * east,
                               part * north, kLinearEnough * reach);
      if (partly.offset)
        offset = std::array<double, 2>{(*partly.offset)[0] / part, (*partly.offset)[1] / part};
    }
    if (!offset) {
      unsettled = true;
      continue;
    }
    const double e = (*offset)[0], n = (*offset)[1];
    const double x = e * ue + n * un, y = e * un - n * ue;  // along and across the major axis
    a = std::fmax(a, std::fabs(x));
    b = std::fmax(b, std::fabs(y));
    held[count++] = {x, y};
  }
  if (!bent)
    return ellipse;
  double grow = 1.0;
  for (std::size_t n = 0; n < count; ++n) {
    const double x = held[n][0] / a, y = b > 0.0 ? held[n][1] / b : 0.0;
    grow = std::fmax(grow, std::hypot(x, y));
  }
  ellipse.semiMajorMetres = a * grow;
  ellipse.semiMinorMetres = std::fmin(b * grow, ellipse.semiMajorMetres);
  if (unsettled)
    ellipse.semiMajorMetres =
        std::fmax(ellipse.semiMajorMetres,
                  CurvedExtent(chain, first, second, fix, g1, ue, un, ellipse.semiMajorMetres));
  return ellipse;
}

}  // namespace

std::optional<ErrorEllipse> FixErrorEllipse(ChainId chain, PatternPair pair, double latMinutes,
                                            double lonMinutes, double laneSigma) {
  const PreparedChain* const prepared = PreparedChainOf(chain);
  if (!prepared || !IsFixPair(pair))
    return std::nullopt;
  const GeoPosition at{latMinutes, lonMinutes};
  const std::array<LaneGradient, 4> gradients = LaneGradientsAt(*prepared, at);
  const auto [first, second] = PatternsOf(pair);
  std::optional<ErrorEllipse> ellipse =
      StraightEllipse(gradients[IndexOf(first)], gradients[IndexOf(second)], laneSigma);
  if (!ellipse)
    return ellipse;
  if (!IsWeakCrossing(*ellipse))
    return ellipse;

  // At a weak crossing the few parts in a thousand by which the azimuths'
  // gradients miss those of the lane counts turn the lines' angle by a
  // tenth of itself or more: the counts' own gradients give the angle at which
  // the fix's lines cross.
  const Gradient g1 = CountGradient(*prepared, first, at);
  const std::optional<ErrorEllipse> counted =
      StraightEllipse(g1, CountGradient(*prepared, second, at), laneSigma);
  if (!counted)
    return ellipse;
  ellipse = counted;
  // And over the ellipse's length the lines bend.
  const double along = ellipse->majorAzimuthDegrees * kRadiansPerDegree;
  ellipse->semiMajorMetres = std::fmax(
      ellipse->semiMajorMetres, CurvedExtent(*prepared, first, second, at, g1, std::sin(along),
                                             std::cos(along), ellipse->semiMajorMetres));
  if (!std::isfinite(ellipse->semiMajorMetres))
    return std::nullopt;
  return ellipse;
}

std::optional<ErrorEllipse> BendingFieldErrorEllipse(ChainId chain, PatternPair pair,
                                                     double latMinutes, double lonMinutes,
                                                     double laneSigma) {
  const std::optional<ErrorEllipse> ellipse =
      FixErrorEllipse(chain, pair, latMinutes, lonMinutes, laneSigma);
  if (!ellipse)
    return ellipse;
  const PreparedChain& prepared = *PreparedChainOf(chain);
  const GeoPosition at{latMinutes, lonMinutes};
  const auto [first, second] = PatternsOf(pair);
  // The gradients the ellipse was drawn from: at a weak crossing the lane
  // counts' own.
  Gradient g1, g2;
  if (IsWeakCrossing(*ellipse)) {
    g1 = CountGradient(prepared, first, at);
    g2 = CountGradient(prepared, second, at);
  } else {
    const std::array<LaneGradient, 4> gradients = LaneGradientsAt(prepared, at);
    g1 = gradients[IndexOf(first)];
    g2 = gradients[IndexOf(second)];
  }
  return Checked(HeldWhereTheLanesBend(prepared, first, second, at, g1, g2, laneSigma, *ellipse));
}

}  // namespace skerrit
