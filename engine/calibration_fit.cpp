#include "engine/calibration_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/calibration_kriging.h"
#include "engine/ellipsoid.h"
#include "engine/units.h"

namespace skerrit {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A minute of latitude is never shorter than this in the area of positions,
// metres: the band of latitude that can hold a mark within reach.
constexpr double kShortestMinuteMetres = 1840.0;

// The kernel is widened to at most this many marks' distance.
constexpr std::size_t kMostWidthMarks = 16;

// The kernel widths tried for the local plane, the one with the smallest
// leave-one-out error kept, metres.
constexpr std::array<double, 6> kBandwidthsMetres = {6000.0,  9000.0,  13000.0,
                                                     19000.0, 28000.0, 40000.0};

// The local plane's slopes are pulled towards none by this share of the
// weight: with marks along a line, or only one or two, the plane becomes
// their weighted mean instead of a guess across. Offsets are in kernel widths.
constexpr double kSlopeRidge = 0.05;

// The powers of the distance a variogram is fitted with: from a field that
// steps (1) to one that bends smoothly (2); PredictionError sums them in
// this order.
constexpr std::array<double, 3> kVariogramPowers = {1.0, 1.5, 2.0};

// The lane error at a position is told by at most this many of its marks,
// the heaviest.
constexpr std::size_t kMostErrorMarks = 32;

// Metres in a minute of longitude and of latitude at a latitude, from the
// ellipsoid's radii of curvature there.
struct MinuteMetres {
  double east;
  double north;
};
MinuteMetres MinuteMetresAt(double latMinutes) {
  const double lat = MinutesToRadians(latMinutes);
  const double sinLat = std::sin(lat);
  const double w2 = 1.0 - detail::kEccentricitySq * sinLat * sinLat;
  const double primeVertical = detail::kSemiMajor / std::sqrt(w2);
  const double meridian = primeVertical * (1.0 - detail::kEccentricitySq) / w2;
  const double perMinute = MinutesToRadians(1.0);
  return {perMinute * primeVertical * std::cos(lat), perMinute * meridian};
}

// Where `mark` lies from `position`, in the plane of metres east and north
// at their middle latitude; `here` the metres in a minute at `position`.
Neighbour NeighbourAt(const MarkResidual& mark, std::size_t index, GeoPosition position,
                      MinuteMetres here) {
  const double east =
      (mark.position.lonMinutes - position.lonMinutes) * 0.5 * (here.east + mark.minuteEastMetres);
  const double north = (mark.position.latMinutes - position.latMinutes) * 0.5 *
                       (here.north + mark.minuteNorthMetres);
  return {index, std::sqrt(east * east + north * north), east, north};
}

// The index's chord to a mark within reach is at most this times its
// distance in the plane: the ellipsoid's radii of curvature lie within
// 0.7 % of the sphere's radius, the semi-major axis, in the area of
// positions.
constexpr double kChordMargin = 1.02;

// The nearest by chord asked for beyond the nearest wanted: a share of them
// and a few, for the marks whose order the two distances swap and the one
// left out.
constexpr std::size_t kChordSpareShare = 8;
constexpr std::size_t kChordSpare = 2;

double Weight(const Interpolation& how, double distanceMetres) {
  const double u = distanceMetres / how.bandwidthMetres;
  return std::exp(-0.5 * u * u);
}

}  // namespace

const std::vector<Pattern>& PatternsOfChain(ChainId chain) {
  static const std::vector<Pattern> three = {Pattern::Red, Pattern::Green, Pattern::Purple};
  static const std::vector<Pattern> two = {Pattern::Red, Pattern::Green};
  return HasPurplePattern(chain) ? three : two;
}

MarkResidual MarkResidualAt(GeoPosition position) {
  MarkResidual residual;
  residual.position = position;
  const MinuteMetres minute = MinuteMetresAt(position.latMinutes);
  residual.minuteEastMetres = minute.east;
  residual.minuteNorthMetres = minute.north;
  residual.lanes.fill(kNaN);
  return residual;
}

std::vector<Neighbour> AllNeighboursOf(const std::vector<MarkResidual>& marks, GeoPosition position,
                                       std::size_t leftOut) {
  std::vector<Neighbour> neighbours;
  neighbours.reserve(marks.size());
  const MinuteMetres here = MinuteMetresAt(position.latMinutes);
  const double band = kCalibrationReachMetres / kShortestMinuteMetres;
  const auto first = std::lower_bound(
      marks.begin(), marks.end(), position.latMinutes - band,
      [](const MarkResidual& mark, double lat) { return mark.position.latMinutes < lat; });
  for (auto it = first; it != marks.end() && it->position.latMinutes <= position.latMinutes + band;
       ++it) {
    const std::size_t index = static_cast<std::size_t>(it - marks.begin());
    if (index == leftOut)
      continue;
    const Neighbour n = NeighbourAt(*it, index, position, here);
    if (n.distanceMetres <= kCalibrationReachMetres)
      neighbours.push_back(n);
  }
  return neighbours;
}

MarkIndex MarkIndexOf(const std::vector<MarkResidual>& marks) {
  std::vector<GeoPosition> positions;
  positions.reserve(marks.size());
  for (const MarkResidual& mark : marks)
    positions.push_back(mark.position);
  return MarkIndex(positions);
}

std::vector<Neighbour> NeighboursOf(const std::vector<MarkResidual>& marks, const MarkIndex& index,
                                    GeoPosition position, std::size_t leftOut, std::size_t most) {
  // The index's chords part from the plane's distances by less than
  // kChordMargin, so the nearest by chord, a few more than asked for, hold
  // the nearest by the plane.
  const MinuteMetres here = MinuteMetresAt(position.latMinutes);
  std::vector<Neighbour> neighbours;
  if (marks.size() <= most) {
    // Every mark within reach is a neighbour: measured in turn, without the
    // index, in the order of the marks.
    neighbours.reserve(marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
      if (i == leftOut)
        continue;
      const Neighbour neighbour = NeighbourAt(marks[i], i, position, here);
      if (neighbour.distanceMetres <= kCalibrationReachMetres)
        neighbours.push_back(neighbour);
    }
    return neighbours;
  }
  const std::size_t asked = std::min(marks.size(), most + most / kChordSpareShare + kChordSpare);
  const std::vector<IndexedNear> near =
      index.Nearest(position, asked, kCalibrationReachMetres * kChordMargin);
  neighbours.reserve(near.size());
  for (const IndexedNear& n : near) {
    if (n.index == leftOut)
      continue;
    const Neighbour neighbour = NeighbourAt(marks[n.index], n.index, position, here);
    if (neighbour.distanceMetres <= kCalibrationReachMetres)
      neighbours.push_back(neighbour);
  }
  if (neighbours.size() > most) {
    const auto last = neighbours.begin() + static_cast<std::ptrdiff_t>(most);
    std::nth_element(
        neighbours.begin(), last, neighbours.end(),
        [](const Neighbour& a, const Neighbour& b) { return a.distanceMetres < b.distanceMetres; });
    neighbours.erase(last, neighbours.end());
  }
  // In the order of the marks, as the scan finds them, so that the sums
  // over them add up alike.
  std::sort(neighbours.begin(), neighbours.end(),
            [](const Neighbour& a, const Neighbour& b) { return a.index < b.index; });
  return neighbours;
}

double Weigh(std::vector<Neighbour>& neighbours, const Interpolation& how) {
  Interpolation widened = how;
  if (how.widthMarks > 0 && how.widthMarks <= kMostWidthMarks &&
      neighbours.size() >= how.widthMarks) {
    // The widthMarks nearest distances, kept in order as they come.
    std::array<double, kMostWidthMarks> nearest;
    nearest.fill(std::numeric_limits<double>::infinity());
    const std::size_t k = how.widthMarks;
    for (const Neighbour& n : neighbours) {
      if (!(n.distanceMetres < nearest[k - 1]))
        continue;
      std::size_t j = k - 1;
      for (; j > 0 && nearest[j - 1] > n.distanceMetres; --j)
        nearest[j] = nearest[j - 1];
      nearest[j] = n.distanceMetres;
    }
    widened.bandwidthMetres = std::max(how.bandwidthMetres, nearest[k - 1]);
  }
  for (Neighbour& n : neighbours)
    n.weight = Weight(widened, n.distanceMetres);
  return widened.bandwidthMetres;
}

PatternLanes PredictResiduals(const std::vector<MarkResidual>& marks,
                              const std::vector<Neighbour>& neighbours, double widthMetres) {
  // Weighted sums of 1, x, y, r and their products per pattern, x and y in
  // kernel widths.
  struct Sums {
    double s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0, sr = 0, sxr = 0, syr = 0;
  };
  std::array<Sums, 4> sums{};
  const double scale = widthMetres;
  for (const Neighbour& n : neighbours) {
    const double w = n.weight;
    const double x = n.east / scale, y = n.north / scale;
    for (Pattern pattern : kAllPatterns) {
      const double r = marks[n.index].lanes[IndexOf(pattern)];
      if (!std::isfinite(r))
        continue;
      Sums& t = sums[IndexOf(pattern)];
      t.s += w;
      t.sr += w * r;
      t.sx += w * x;
      t.sy += w * y;
      t.sxx += w * x * x;
      t.sxy += w * x * y;
      t.syy += w * y * y;
      t.sxr += w * x * r;
      t.syr += w * y * r;
    }
  }
  PatternLanes predicted{kNaN, kNaN, kNaN, kNaN};
  for (Pattern pattern : kAllPatterns) {
    const Sums& t = sums[IndexOf(pattern)];
    if (!(t.s > 0.0))
      continue;
    // The weighted mean, where the plane has no solution.
    predicted[IndexOf(pattern)] = t.sr / t.s;
    // Normal equations of r = a + b x + c y, the slopes ridged; a at the position.
    const double ridge = kSlopeRidge * t.s;
    const double m[3][3] = {
        {t.s, t.sx, t.sy}, {t.sx, t.sxx + ridge, t.sxy}, {t.sy, t.sxy, t.syy + ridge}};
    const double v[3] = {t.sr, t.sxr, t.syr};
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!(std::fabs(det) > 1e-12 * t.s * t.s * t.s))
      continue;
    const double detA = v[0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                        m[0][1] * (v[1] * m[2][2] - m[1][2] * v[2]) +
                        m[0][2] * (v[1] * m[2][1] - m[1][1] * v[2]);
    predicted[IndexOf(pattern)] = detA / det;
  }
  return predicted;
}

namespace {

// The leave-one-out errors of each of `hows`, and of `kriging` where it is
// fitted (last), each mark's neighbours sought once for all of them.
std::vector<LeaveOneOutErrors> LeaveOneOutEach(const std::vector<MarkResidual>& marks,
                                               const MarkIndex& index,
                                               const std::vector<Pattern>& patterns,
                                               const std::vector<Interpolation>& hows,
                                               const KrigingFit& kriging) {
  std::vector<LeaveOneOutErrors> errors(hows.size() + (kriging.fitted ? 1 : 0),
                                        LeaveOneOutErrors(marks.size(), {kNaN, kNaN, kNaN, kNaN}));
  for (std::size_t i = 0; i < marks.size(); ++i) {
    std::vector<Neighbour> neighbours = NeighboursOf(marks, index, marks[i].position, i);
    for (std::size_t h = 0; h < hows.size(); ++h) {
      const double width = Weigh(neighbours, hows[h]);
      const PatternLanes prediction = PredictResiduals(marks, neighbours, width);
      for (Pattern pattern : patterns)
        errors[h][i][IndexOf(pattern)] =
            marks[i].lanes[IndexOf(pattern)] - prediction[IndexOf(pattern)];
    }
    if (kriging.fitted) {
      const KrigedResiduals kriged = Krige(marks, neighbours, kriging, patterns);
      for (Pattern pattern : patterns)
        errors.back()[i][IndexOf(pattern)] =
            marks[i].lanes[IndexOf(pattern)] - kriged.residual[IndexOf(pattern)];
    }
  }
  return errors;
}

double SumOfSquares(const LeaveOneOutErrors& errors, const std::vector<Pattern>& patterns) {
  double squares = 0.0;
  for (const auto& e : errors)
    for (Pattern pattern : patterns)
      if (std::isfinite(e[IndexOf(pattern)]))
        squares += e[IndexOf(pattern)] * e[IndexOf(pattern)];
  return squares;
}

}  // namespace

LeaveOneOutErrors LeaveOneOut(const std::vector<MarkResidual>& marks, const MarkIndex& index,
                              const std::vector<Pattern>& patterns, const Interpolation& how) {
  return std::move(LeaveOneOutEach(marks, index, patterns, {how}, KrigingFit{}).front());
}

LeaveOneOutErrors ChooseInterpolation(ChainFit& chain, const std::vector<Pattern>& patterns,
                                      const Interpolation& interpolation) {
  chain.interpolation = interpolation;
  chain.krige = false;
  std::vector<Interpolation> hows;
  if (!interpolation.chooseBandwidth) {
    hows.push_back(interpolation);
  } else {
    for (double width : kBandwidthsMetres) {
      Interpolation how = interpolation;
      how.bandwidthMetres = width;
      hows.push_back(how);
    }
  }
  const bool tryKriging =
      chain.kriging.fitted && interpolation.choice != Interpolation::Choice::Plane;
  std::vector<LeaveOneOutErrors> each = LeaveOneOutEach(chain.marks, chain.index, patterns, hows,
                                                        tryKriging ? chain.kriging : KrigingFit{});
  std::size_t best = 0;
  double bestSquares = std::numeric_limits<double>::infinity();
  for (std::size_t h = 0; h < hows.size(); ++h) {
    const double squares = SumOfSquares(each[h], patterns);
    if (h == 0 || squares < bestSquares) {
      bestSquares = squares;
      best = h;
    }
  }
  chain.interpolation = hows[best];
  if (tryKriging && (interpolation.choice == Interpolation::Choice::Kriging ||
                     SumOfSquares(each.back(), patterns) < bestSquares)) {
    chain.krige = true;
    return std::move(each.back());
  }
  return std::move(each[best]);
}

double ResidualVariogram::SemivarianceAt(double metres) const {
  return nuggetSquare + scaleSquare * std::pow(metres / kVariogramUnitMetres, power);
}

namespace {

// A pair of marks within reach: its distance in kVariogramUnitMetres, and
// half its residuals' squared difference in one pattern, lanes^2.
struct MarkPair {
  double units;
  double semivariance;
};

// `units` to one of kVariogramPowers, without the cost of std::pow over
// hundreds of thousands of pairs.
double ToPower(double units, double power) {
  if (power == 1.0)
    return units;
  if (power == 2.0)
    return units * units;
  return power == 1.5 ? units * std::sqrt(units) : std::pow(units, power);
}

// The variogram of least squares over `pairs`: for each power the nugget and
// scale (neither negative), the power whose fit is closest kept.
ResidualVariogram FitPairs(const std::vector<MarkPair>& pairs) {
  ResidualVariogram best;
  double bestSquares = std::numeric_limits<double>::infinity();
  for (double power : kVariogramPowers) {
    // Least squares of semivariance = nugget + scale * x, x = units^power.
    double s = 0.0, sx = 0.0, sxx = 0.0, sy = 0.0, sxy = 0.0;
    for (const MarkPair& p : pairs) {
      const double x = ToPower(p.units, power);
      s += 1.0;
      sx += x;
      sxx += x * x;
      sy += p.semivariance;
      sxy += x * p.semivariance;
    }
    double nugget = 0.0, scale = 0.0;
    const double det = s * sxx - sx * sx;
    if (det > 0.0) {
      scale = (s * sxy - sx * sy) / det;
      nugget = (sy - scale * sx) / s;
    }
    if (!(det > 0.0) || scale < 0.0) {
      scale = 0.0;
      nugget = sy / s;
    } else if (nugget < 0.0) {
      nugget = 0.0;
      scale = sxy / sxx;
    }
    double squares = 0.0;
    for (const MarkPair& p : pairs) {
      const double e = p.semivariance - nugget - scale * ToPower(p.units, power);
      squares += e * e;
    }
    if (squares < bestSquares) {
      bestSquares = squares;
      best = {true, nugget, scale, power};
    }
  }
  return best;
}

}  // namespace

void FitVariogram(ChainFit& chain, const std::vector<Pattern>& patterns) {
  chain.variograms = {};
  const std::vector<MarkResidual>& used = chain.marks;
  if (used.size() < kMarksForCalibratedError)
    return;
  // The marks after each in the latitude band that can hold one within
  // reach, the pairs to measure at most.
  const double band = kCalibrationReachMetres / kShortestMinuteMetres;
  std::vector<std::size_t> bandEnd(used.size());
  std::size_t candidates = 0;
  for (std::size_t i = 0, end = 0; i < used.size(); ++i) {
    end = std::max(end, i + 1);
    while (end < used.size() && used[end].position.latMinutes <= used[i].position.latMinutes + band)
      ++end;
    bandEnd[i] = end;
    candidates += end - i - 1;
  }
  const std::size_t step =
      std::max<std::size_t>(1, (candidates + kMostVariogramPairs - 1) / kMostVariogramPairs);
  std::array<std::vector<MarkPair>, 4> pairs;
  for (std::size_t i = 0; i < used.size(); ++i) {
    const MinuteMetres here = MinuteMetresAt(used[i].position.latMinutes);
    for (std::size_t j = i + step; j < bandEnd[i]; j += step) {
      const Neighbour n = NeighbourAt(used[j], j, used[i].position, here);
      if (n.distanceMetres > kCalibrationReachMetres)
        continue;
      for (Pattern pattern : patterns) {
        const double d = used[i].lanes[IndexOf(pattern)] - used[j].lanes[IndexOf(pattern)];
        if (std::isfinite(d))
          pairs[IndexOf(pattern)].push_back({n.distanceMetres / kVariogramUnitMetres, 0.5 * d * d});
      }
    }
  }
  for (Pattern pattern : patterns)
    if (pairs[IndexOf(pattern)].size() >= kMarksForCalibratedError)
      chain.variograms[IndexOf(pattern)] = FitPairs(pairs[IndexOf(pattern)]);
}

namespace {

// The sum of weights[j] * values[j] from `first` to before `end`, in four
// running sums, so that the additions need not wait on each other.
template <std::size_t N>
[[gnu::always_inline]] inline double WeightedSum(const std::array<double, N>& weights,
                                                 const std::array<float, N>& values,
                                                 std::size_t first, std::size_t end) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  std::size_t j = first;
  for (; j + 4 <= end; j += 4) {
    s0 += weights[j] * static_cast<double>(values[j]);
    s1 += weights[j + 1] * static_cast<double>(values[j + 1]);
    s2 += weights[j + 2] * static_cast<double>(values[j + 2]);
    s3 += weights[j + 3] * static_cast<double>(values[j + 3]);
  }
  for (; j < end; ++j)
    s0 += weights[j] * static_cast<double>(values[j]);
  return (s0 + s1) + (s2 + s3);
}

}  // namespace

std::optional<double> PredictionError(const ChainFit& chain,
                                      const std::vector<Neighbour>& neighbours) {
  bool fitted = false;
  for (const ResidualVariogram& variogram : chain.variograms)
    fitted = fitted || variogram.fitted;
  double weights = 0.0;
  for (const Neighbour& n : neighbours)
    weights += n.weight;
  if (!fitted || !(weights > 0.0))
    return std::nullopt;
  struct Weighted {
    double weight, east, north, distance;
  };
  std::array<Weighted, kMostErrorMarks> weighted;
  std::size_t m = 0;
  if (neighbours.size() <= kMostErrorMarks) {
    for (const Neighbour& n : neighbours)
      weighted[m++] = {n.weight / weights, n.east, n.north, n.distanceMetres};
  } else {
    // With hundreds of marks within reach the heaviest tell the error: the
    // rest, a Gaussian's far tail, are left out, the weights summing to one.
    std::vector<Weighted> all;
    all.reserve(neighbours.size());
    for (const Neighbour& n : neighbours)
      all.push_back({n.weight / weights, n.east, n.north, n.distanceMetres});
    const auto last = all.begin() + static_cast<std::ptrdiff_t>(kMostErrorMarks);
    std::nth_element(all.begin(), last, all.end(),
                     [](const Weighted& a, const Weighted& b) { return a.weight > b.weight; });
    double kept = 0.0;
    for (auto it = all.begin(); it != last; ++it)
      kept += it->weight;
    for (auto it = all.begin(); it != last; ++it)
      weighted[m++] = {it->weight / kept, it->east, it->north, it->distance};
  }
  // The sums of the formula by power, once for every pattern: over the
  // marks, w_i d_i^power, and over their pairs, w_i w_j d_ij^power (i < j),
  // distances in kVariogramUnitMetres; the nugget's share is sum w_i = 1 and
  // the pairs' sum w_i w_j. Only the powers fitted are summed, and the
  // squares over the pairs from the marks' own sums: sum_{i<j} w_i w_j
  // d_ij^2 = sum w_i r_i^2 - |sum w_i r_i|^2 for weights that sum to one.
  std::array<bool, kVariogramPowers.size()> used{};
  for (const ResidualVariogram& variogram : chain.variograms)
    for (std::size_t k = 0; k < kVariogramPowers.size(); ++k)
      used[k] = used[k] || (variogram.fitted && kVariogramPowers[k] == variogram.power);
  constexpr double unitSquare = kVariogramUnitMetres * kVariogramUnitMetres;
  constexpr std::size_t kSquare = 2;  // kVariogramPowers[kSquare] is 2
  static_assert(kVariogramPowers[0] == 1.0 && kVariogramPowers[1] == 1.5 &&
                kVariogramPowers[kSquare] == 2.0);
  std::array<double, kVariogramPowers.size()> toMarks{}, betweenMarks{};
  double pairWeights = 0.0, squareWeights = 0.0, meanEast = 0.0, meanNorth = 0.0;
  const bool anyRoot = used[0] || used[1];
  // The marks apart, for the roots over their pairs in one sweep each; the
  // roots in single precision (to a few parts in 10^8, four at a time), their
  // sums in double.
  std::array<double, kMostErrorMarks> east{}, north{}, markWeights{};
  std::array<float, kMostErrorMarks> roots{}, rootRoots{};
  for (std::size_t i = 0; i < m; ++i) {
    east[i] = weighted[i].east / kVariogramUnitMetres;
    north[i] = weighted[i].north / kVariogramUnitMetres;
    markWeights[i] = weighted[i].weight;
  }
  for (std::size_t i = 0; i < m; ++i) {
    const Weighted& a = weighted[i];
    const double square = a.distance * a.distance / unitSquare;
    if (anyRoot) {
      const double root = std::sqrt(square);
      toMarks[0] += a.weight * root;
      toMarks[1] += used[1] ? a.weight * root * std::sqrt(root) : 0.0;
    }
    toMarks[kSquare] += a.weight * square;
    squareWeights += a.weight * a.weight;
    meanEast += a.weight * east[i];
    meanNorth += a.weight * north[i];
    if (!anyRoot)
      continue;
    for (std::size_t j = i + 1; j < m; ++j)
      roots[j] = std::sqrt(static_cast<float>((east[i] - east[j]) * (east[i] - east[j]) +
                                              (north[i] - north[j]) * (north[i] - north[j])));
    betweenMarks[0] += a.weight * WeightedSum(markWeights, roots, i + 1, m);
    if (used[1]) {
      for (std::size_t j = i + 1; j < m; ++j)
        rootRoots[j] = roots[j] * std::sqrt(roots[j]);
      betweenMarks[1] += a.weight * WeightedSum(markWeights, rootRoots, i + 1, m);
    }
  }
  pairWeights = 0.5 * (1.0 - squareWeights);
  betweenMarks[kSquare] =
      std::max(0.0, toMarks[kSquare] - meanEast * meanEast - meanNorth * meanNorth);
  double largest = 0.0;
  for (const ResidualVariogram& variogram : chain.variograms) {
    if (!variogram.fitted)
      continue;
    std::size_t k = 0;
    while (k + 1 < kVariogramPowers.size() && kVariogramPowers[k] != variogram.power)
      ++k;
    const double variance =
        2.0 * (variogram.nuggetSquare + variogram.scaleSquare * toMarks[k]) -
        2.0 * (variogram.nuggetSquare * pairWeights + variogram.scaleSquare * betweenMarks[k]);
    largest = std::max(largest, variance);
  }
  return std::sqrt(largest);
}

}  // namespace skerrit
