#include "engine/calibration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/calculation.h"
#include "engine/decimal.h"
#include "engine/ellipsoid.h"
#include "engine/geometry.h"
#include "engine/prepared_chain.h"
#include "engine/reading_text.h"
#include "engine/readings.h"
#include "engine/units.h"

namespace skerrit {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A minute of latitude is never shorter than this in the area of positions,
// metres: the band of latitude that can hold a mark within reach.
constexpr double kShortestMinuteMetres = 1840.0;

// Below this many neighbours within reach a mark's residual is judged by
// itself: the fixed errors are a few tenths of a lane, a slip a whole lane.
constexpr std::size_t kNeighboursToJudgeBy = 3;

// The kernel width with which slipped marks are sought, before the width is
// chosen from the marks that remain, metres.
constexpr double kOutlierBandwidthMetres = 20000.0;

// The kernel widths tried for the local plane, the one with the smallest
// leave-one-out error kept, metres.
constexpr std::array<double, 6> kBandwidthsMetres = {6000.0,  9000.0,  13000.0,
                                                     19000.0, 28000.0, 40000.0};

// The local plane's slopes are pulled towards none by this share of the
// weight: with marks along a line, or only one or two, the plane becomes
// their weighted mean instead of a guess across. Offsets are in kernel widths.
constexpr double kSlopeRidge = 0.05;

// Inverse-distance weights: 1 / (d^2 + this^2), so a mark on the position
// does not take all of the weight, metres.
constexpr double kInverseDistanceSofteningMetres = 1000.0;

// Metres east and north from `from` to `to`, with the ellipsoid's radii of
// curvature at their middle latitude: within a few metres at 50 km.
struct Offset {
  double east;
  double north;
};
Offset OffsetBetween(GeoPosition from, GeoPosition to) {
  const double lat = MinutesToRadians(0.5 * (from.latMinutes + to.latMinutes));
  const double sinLat = std::sin(lat);
  const double w2 = 1.0 - detail::kEccentricitySq * sinLat * sinLat;
  const double primeVertical = detail::kSemiMajor / std::sqrt(w2);
  const double meridian = primeVertical * (1.0 - detail::kEccentricitySq) / w2;
  const double perMinute = MinutesToRadians(1.0);
  return {(to.lonMinutes - from.lonMinutes) * perMinute * primeVertical * std::cos(lat),
          (to.latMinutes - from.latMinutes) * perMinute * meridian};
}

std::vector<Pattern> PatternsOfChain(ChainId chain) {
  if (HasPurplePattern(chain))
    return {Pattern::Red, Pattern::Green, Pattern::Purple};
  return {Pattern::Red, Pattern::Green};
}

std::string_view DanishWord(Pattern pattern) {
  return LookOf(pattern)->danishWord;
}

std::optional<double> PresentOrNone(double lanes) {
  return std::isfinite(lanes) ? std::optional<double>(lanes) : std::nullopt;
}

}  // namespace

// A neighbour of a position: a known mark within reach, where it lies from
// the position and how much it weighs there.
struct Calibration::Neighbour {
  std::size_t index = 0;
  double distanceMetres = 0.0;
  double east = 0.0, north = 0.0;  // metres from the position
};

std::vector<Calibration::Neighbour> Calibration::NeighboursOf(
    const std::vector<MarkResidual>& marks, GeoPosition position, std::size_t leftOut) {
  std::vector<Neighbour> neighbours;
  const double band = kCalibrationReachMetres / kShortestMinuteMetres;
  const auto first = std::lower_bound(
      marks.begin(), marks.end(), position.latMinutes - band,
      [](const MarkResidual& mark, double lat) { return mark.position.latMinutes < lat; });
  for (auto it = first; it != marks.end() && it->position.latMinutes <= position.latMinutes + band;
       ++it) {
    const std::size_t index = static_cast<std::size_t>(it - marks.begin());
    if (index == leftOut)
      continue;
    const Offset offset = OffsetBetween(position, it->position);
    const double distance = std::hypot(offset.east, offset.north);
    if (distance <= kCalibrationReachMetres)
      neighbours.push_back({index, distance, offset.east, offset.north});
  }
  return neighbours;
}

double Calibration::Weight(const Interpolation& how, double distanceMetres) {
  switch (how.method) {
    case InterpolationMethod::InverseDistance:
      return 1.0 / (distanceMetres * distanceMetres +
                    kInverseDistanceSofteningMetres * kInverseDistanceSofteningMetres);
    case InterpolationMethod::LocalPlane:
      break;
  }
  const double u = distanceMetres / how.bandwidthMetres;
  return std::exp(-0.5 * u * u);
}

// The residual of `pattern` that the neighbours predict at the position,
// lanes; NaN where no neighbour has that pattern.
double Calibration::Predict(const std::vector<MarkResidual>& marks,
                            const std::vector<Neighbour>& neighbours, Pattern pattern,
                            const Interpolation& how) {
  const std::size_t p = IndexOf(pattern);
  // Weighted sums of 1, x, y, r and their products, x and y in kernel widths.
  double s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0, sr = 0, sxr = 0, syr = 0;
  const double scale = how.bandwidthMetres;
  for (const Neighbour& n : neighbours) {
    const double r = marks[n.index].lanes[p];
    if (!std::isfinite(r))
      continue;
    const double w = Weight(how, n.distanceMetres);
    const double x = n.east / scale, y = n.north / scale;
    s += w;
    sr += w * r;
    sx += w * x;
    sy += w * y;
    sxx += w * x * x;
    sxy += w * x * y;
    syy += w * y * y;
    sxr += w * x * r;
    syr += w * y * r;
  }
  if (!(s > 0.0))
    return kNaN;
  if (how.method == InterpolationMethod::InverseDistance)
    return sr / s;
  // Normal equations of r = a + b x + c y, the slopes ridged; a at the position.
  const double ridge = kSlopeRidge * s;
  const double m[3][3] = {{s, sx, sy}, {sx, sxx + ridge, sxy}, {sy, sxy, syy + ridge}};
  const double v[3] = {sr, sxr, syr};
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (!(std::fabs(det) > 1e-12 * s * s * s))
    return sr / s;
  const double detA = v[0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (v[1] * m[2][2] - m[1][2] * v[2]) +
                      m[0][2] * (v[1] * m[2][1] - m[1][1] * v[2]);
  return detA / det;
}

Calibration BuildCalibration(const std::vector<KnownMark>& marks,
                             const std::vector<HandCorrection>& hand) {
  return BuildCalibration(marks, hand, Interpolation{});
}

Calibration BuildCalibration(const std::vector<KnownMark>& marks,
                             const std::vector<HandCorrection>& hand,
                             const Interpolation& interpolation) {
  Calibration calibration;
  for (const HandCorrection& correction : hand) {
    if (!IsChainInTable(correction.chain))
      continue;
    calibration.chains_[correction.chain].hand = correction;
  }

  std::array<ChainCalibrationSummary, 4> summaries;
  std::array<bool, 4> mentioned{};
  std::array<std::vector<KnownMark>, 4> candidates;
  for (const KnownMark& mark : marks) {
    if (!IsChainInTable(mark.chain))
      continue;
    mentioned[mark.chain] = true;
    ChainCalibrationSummary& summary = summaries[mark.chain];
    const PreparedChain& chain = *PreparedChainOf(mark.chain);
    Calibration::MarkResidual residual;
    residual.mark = mark;
    residual.position = mark.position;
    residual.lanes.fill(kNaN);
    bool any = false;
    if (InAreaOfPositions(mark.position.latMinutes, mark.position.lonMinutes)) {
      const std::array<double, 4> counts = LaneCountsAt(chain, mark.position);
      const std::string* texts[4] = {nullptr, &mark.red, &mark.green, &mark.purple};
      for (Pattern pattern : PatternsOfChain(mark.chain)) {
        const std::size_t p = IndexOf(pattern);
        if (texts[p]->empty())
          continue;
        residual.lanes[p] = LaneCountOfReading(*texts[p], pattern) - counts[p];
        any = any || std::isfinite(residual.lanes[p]);
      }
    }
    if (!any) {
      LeftOutMark out;
      out.mark = mark;
      out.reason = InAreaOfPositions(mark.position.latMinutes, mark.position.lonMinutes)
                       ? "ingen aflæsning"
                       : "positionen ligger uden for området";
      summary.leftOut.push_back(std::move(out));
      continue;
    }
    calibration.chains_[mark.chain].marks.push_back(std::move(residual));
  }

  for (ChainId id : {Chain7B, Chain10B, Chain0A, Chain9B}) {
    Calibration::ChainMarks& chain = calibration.chains_[id];
    ChainCalibrationSummary& summary = summaries[id];
    summary.chain = id;
    summary.handCorrection = chain.hand.has_value();
    std::vector<Calibration::MarkResidual>& used = chain.marks;
    std::sort(used.begin(), used.end(),
              [](const Calibration::MarkResidual& a, const Calibration::MarkResidual& b) {
                return a.position.latMinutes < b.position.latMinutes;
              });
    const std::vector<Pattern> patterns = PatternsOfChain(id);

    // Slipped marks: the worst beyond kKnownMarkOutlierLanes goes first, so a
    // slip does not make its good neighbours look slipped.
    Interpolation seek = interpolation;
    seek.bandwidthMetres = kOutlierBandwidthMetres;
    for (;;) {
      double worst = kKnownMarkOutlierLanes;
      std::optional<std::size_t> worstMark;
      std::array<double, 4> worstDeviation{kNaN, kNaN, kNaN, kNaN};
      for (std::size_t i = 0; i < used.size(); ++i) {
        const auto neighbours = Calibration::NeighboursOf(used, used[i].position, i);
        std::array<double, 4> deviation{kNaN, kNaN, kNaN, kNaN};
        double largest = 0.0;
        for (Pattern pattern : patterns) {
          const std::size_t p = IndexOf(pattern);
          if (!std::isfinite(used[i].lanes[p]))
            continue;
          std::size_t count = 0;
          for (const auto& n : neighbours)
            count += std::isfinite(used[n.index].lanes[p]) ? 1u : 0u;
          const double predicted = count >= kNeighboursToJudgeBy
                                       ? Calibration::Predict(used, neighbours, pattern, seek)
                                       : 0.0;
          deviation[p] = used[i].lanes[p] - predicted;
          largest = std::max(largest, std::fabs(deviation[p]));
        }
        if (largest > worst) {
          worst = largest;
          worstMark = i;
          worstDeviation = deviation;
        }
      }
      if (!worstMark)
        break;
      LeftOutMark out;
      out.mark = used[*worstMark].mark;
      out.redLanes = PresentOrNone(worstDeviation[IndexOf(Pattern::Red)]);
      out.greenLanes = PresentOrNone(worstDeviation[IndexOf(Pattern::Green)]);
      out.purpleLanes = PresentOrNone(worstDeviation[IndexOf(Pattern::Purple)]);
      Pattern slipped = Pattern::Red;
      for (Pattern pattern : patterns)
        if (std::fabs(worstDeviation[IndexOf(pattern)]) >= worst)
          slipped = pattern;
      out.reason = "afviger " + FormatFixed(std::fabs(worstDeviation[IndexOf(slipped)]), 2) +
                   " lane (" + std::string(DanishWord(slipped)) + ")";
      summary.leftOut.push_back(std::move(out));
      used.erase(used.begin() + static_cast<std::ptrdiff_t>(*worstMark));
    }

    // Each mark's leave-one-out errors for every width tried; the width kept
    // is the one with the least.
    auto leaveOneOut = [&](const Interpolation& how) {
      std::vector<std::array<double, 4>> errors(used.size());
      for (std::size_t i = 0; i < used.size(); ++i) {
        const auto neighbours = Calibration::NeighboursOf(used, used[i].position, i);
        for (Pattern pattern : patterns) {
          const std::size_t p = IndexOf(pattern);
          errors[i][p] = kNaN;
          if (std::isfinite(used[i].lanes[p]))
            errors[i][p] = used[i].lanes[p] - Calibration::Predict(used, neighbours, pattern, how);
        }
      }
      return errors;
    };
    auto meanSquare = [&](const std::vector<std::array<double, 4>>& errors) {
      double sum = 0.0;
      std::size_t count = 0;
      for (const auto& e : errors)
        for (Pattern pattern : patterns)
          if (std::isfinite(e[IndexOf(pattern)])) {
            sum += e[IndexOf(pattern)] * e[IndexOf(pattern)];
            ++count;
          }
      return count > 0 ? sum / static_cast<double>(count) : kNaN;
    };
    chain.interpolation = interpolation;
    std::vector<std::array<double, 4>> errors;
    if (interpolation.method == InterpolationMethod::LocalPlane && interpolation.chooseBandwidth) {
      double best = std::numeric_limits<double>::infinity();
      for (double width : kBandwidthsMetres) {
        Interpolation how = interpolation;
        how.bandwidthMetres = width;
        auto tried = leaveOneOut(how);
        const double ms = meanSquare(tried);
        if (ms < best) {
          best = ms;
          chain.interpolation = how;
          errors = std::move(tried);
        }
      }
    }
    if (errors.size() != used.size())
      errors = leaveOneOut(chain.interpolation);

    double before = 0.0, after = 0.0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < used.size(); ++i) {
      double sum = 0.0;
      std::size_t n = 0;
      for (Pattern pattern : patterns) {
        const std::size_t p = IndexOf(pattern);
        if (!std::isfinite(used[i].lanes[p]))
          continue;
        before += used[i].lanes[p] * used[i].lanes[p];
        // A mark alone in its reach is not corrected: its whole residual is left.
        const double e = std::isfinite(errors[i][p]) ? errors[i][p] : used[i].lanes[p];
        after += e * e;
        sum += e * e;
        ++n;
        ++count;
      }
      used[i].leaveOneOutSquare = n > 0 ? sum / static_cast<double>(n) : 0.0;
    }
    summary.used = used.size();
    if (count > 0) {
      summary.lanesBefore = std::sqrt(before / static_cast<double>(count));
      summary.lanesAfter = std::sqrt(after / static_cast<double>(count));
    }
    summary.metresBefore = 0.0;
    summary.metresAfter = 0.0;
    std::size_t fixes = 0;
    double metresBefore = 0.0, metresAfter = 0.0;
    for (std::size_t i = 0; i < used.size(); ++i) {
      const KnownMark& mark = used[i].mark;
      CalculationRequest request;
      request.chain = id;
      request.red = mark.red;
      request.green = mark.green;
      request.purple = mark.purple;
      request.position = mark.position;
      request.seekSlips = false;
      const CalculationResult typed = Calculate(request);
      if (typed.outcome != CalculationOutcome::Fix)
        continue;
      std::string* texts[4] = {nullptr, &request.red, &request.green, &request.purple};
      for (Pattern pattern : patterns) {
        const std::size_t p = IndexOf(pattern);
        if (texts[p]->empty() || !std::isfinite(errors[i][p]))
          continue;
        const double predicted = used[i].lanes[p] - errors[i][p];
        *texts[p] = LaneReadingText(LaneCountOfReading(*texts[p], pattern) - predicted, pattern);
      }
      const CalculationResult corrected = Calculate(request);
      if (corrected.outcome != CalculationOutcome::Fix)
        continue;
      const double b = DistanceMetres(typed.position, mark.position);
      const double a = DistanceMetres(corrected.position, mark.position);
      metresBefore += b * b;
      metresAfter += a * a;
      ++fixes;
    }
    if (fixes > 0) {
      summary.metresBefore = std::sqrt(metresBefore / static_cast<double>(fixes));
      summary.metresAfter = std::sqrt(metresAfter / static_cast<double>(fixes));
    }
    for (const auto& mark : used)
      calibration.used_.push_back(mark.mark);
    if (mentioned[id] || chain.hand)
      calibration.summaries_.push_back(std::move(summary));
  }
  return calibration;
}

bool Calibration::Corrects(ChainId chain) const {
  if (!IsChainInTable(chain))
    return false;
  const ChainMarks& marks = chains_[chain];
  return !marks.marks.empty() || marks.hand.has_value();
}

CorrectionAt Calibration::At(ChainId chain, GeoPosition position) const {
  CorrectionAt at;
  if (!IsChainInTable(chain))
    return at;
  const ChainMarks& marks = chains_[chain];
  const std::vector<Neighbour> neighbours =
      NeighboursOf(marks.marks, position, std::numeric_limits<std::size_t>::max());
  double* lanes[4] = {nullptr, &at.red, &at.green, &at.purple};
  const std::optional<double> byHand[4] = {std::nullopt,
                                           marks.hand ? marks.hand->red : std::nullopt,
                                           marks.hand ? marks.hand->green : std::nullopt,
                                           marks.hand ? marks.hand->purple : std::nullopt};
  if (neighbours.empty()) {
    if (!marks.hand)
      return at;
    at.applies = true;
    at.byHand = true;
    for (Pattern pattern : PatternsOfChain(chain))
      *lanes[IndexOf(pattern)] = byHand[IndexOf(pattern)].value_or(0.0);
    return at;
  }
  at.applies = true;
  at.knownMarks = neighbours.size();
  double nearest = std::numeric_limits<double>::infinity();
  for (const Neighbour& n : neighbours)
    nearest = std::min(nearest, n.distanceMetres);
  at.nearestKm = nearest / kMetresPerKilometre;
  for (Pattern pattern : PatternsOfChain(chain)) {
    const double predicted = Predict(marks.marks, neighbours, pattern, marks.interpolation);
    // A pattern that no mark within reach noted keeps the hand correction.
    *lanes[IndexOf(pattern)] =
        std::isfinite(predicted) ? -predicted : byHand[IndexOf(pattern)].value_or(0.0);
  }
  if (neighbours.size() >= kMarksForCalibratedError) {
    double sum = 0.0, weights = 0.0;
    for (const Neighbour& n : neighbours) {
      const double w = Weight(marks.interpolation, n.distanceMetres);
      sum += w * marks.marks[n.index].leaveOneOutSquare;
      weights += w;
    }
    if (weights > 0.0)
      at.laneSigma = std::sqrt(sum / weights);
  }
  return at;
}

}  // namespace skerrit
