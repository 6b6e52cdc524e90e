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

// The kernel is widened to at most this many marks' distance.
constexpr std::size_t kMostWidthMarks = 16;

// A mark is judged against the median of at most this many of its nearest
// neighbours: with hundreds of marks within reach, the nearest tell enough.
constexpr std::size_t kMostMedianMarks = 48;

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

struct WeightedLanes {
  double lanes;
  double weight;
};

// The value that holds half the weight on either side, lanes.
double WeightedMedian(std::vector<WeightedLanes> values) {
  std::sort(values.begin(), values.end(),
            [](const WeightedLanes& a, const WeightedLanes& b) { return a.lanes < b.lanes; });
  double total = 0.0;
  for (const WeightedLanes& v : values)
    total += v.weight;
  double below = 0.0;
  for (const WeightedLanes& v : values) {
    below += v.weight;
    if (below >= 0.5 * total)
      return v.lanes;
  }
  return values.back().lanes;
}

}  // namespace

// The steps of building a calibration and of interpolating it, with the
// private parts of Calibration in reach.
struct Calibration::Detail {
  using Marks = std::vector<MarkResidual>;
  using Errors = std::vector<std::array<double, 4>>;  // lanes, by mark and pattern

  // A neighbour of a position: a known mark within reach, where it lies
  // from the position and how much it weighs there.
  struct Neighbour {
    std::size_t index = 0;
    double distanceMetres = 0.0;
    double east = 0.0, north = 0.0;  // metres from the position
    double weight = 0.0;             // in the interpolation, set by Weigh
  };

  // The marks within reach of `position`, but the one at index `leftOut`.
  static std::vector<Neighbour> NeighboursOf(const Marks& marks, GeoPosition position,
                                             std::size_t leftOut);
  static double Weight(const Interpolation& how, double distanceMetres);
  // Sets the neighbours' weights; the kernel's width used, metres.
  static double Weigh(std::vector<Neighbour>& neighbours, const Interpolation& how);
  static std::array<double, 4> Predict(const Marks& marks, const std::vector<Neighbour>& neighbours,
                                       const Interpolation& how, double widthMetres);

  static void LeaveOutSlipped(Marks& used, const std::vector<Pattern>& patterns,
                              ChainCalibrationSummary& summary);
  static Errors LeaveOneOut(const Marks& used, const std::vector<Pattern>& patterns,
                            const Interpolation& how);
  static Errors ChooseInterpolation(ChainMarks& chain, const std::vector<Pattern>& patterns,
                                    const Interpolation& interpolation);
  static void SummarizeLanes(Marks& used, const Errors& errors,
                             const std::vector<Pattern>& patterns,
                             ChainCalibrationSummary& summary);
  static void MeasureSpread(ChainMarks& chain, const std::vector<Pattern>& patterns);
  static void SummarizeMetres(ChainId id, const Marks& used, const Errors& errors,
                              const std::vector<Pattern>& patterns,
                              ChainCalibrationSummary& summary);
};

// Offsets are metres east and north with the mean of the two latitudes'
// metres per minute: within a few metres at 50 km.
std::vector<Calibration::Detail::Neighbour> Calibration::Detail::NeighboursOf(const Marks& marks,
                                                                              GeoPosition position,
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
    const double east =
        (it->position.lonMinutes - position.lonMinutes) * 0.5 * (here.east + it->minuteEastMetres);
    const double north = (it->position.latMinutes - position.latMinutes) * 0.5 *
                         (here.north + it->minuteNorthMetres);
    const double distance = std::sqrt(east * east + north * north);
    if (distance <= kCalibrationReachMetres)
      neighbours.push_back({index, distance, east, north});
  }
  return neighbours;
}

double Calibration::Detail::Weigh(std::vector<Neighbour>& neighbours, const Interpolation& how) {
  Interpolation widened = how;
  if (how.method == InterpolationMethod::LocalPlane && how.widthMarks > 0 &&
      how.widthMarks <= kMostWidthMarks && neighbours.size() >= how.widthMarks) {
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

double Calibration::Detail::Weight(const Interpolation& how, double distanceMetres) {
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

// The residual of each pattern that the neighbours predict at the position,
// lanes, by pattern; NaN where no neighbour has that pattern.
std::array<double, 4> Calibration::Detail::Predict(const Marks& marks,
                                                   const std::vector<Neighbour>& neighbours,
                                                   const Interpolation& how, double widthMetres) {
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
  std::array<double, 4> predicted{kNaN, kNaN, kNaN, kNaN};
  for (Pattern pattern : kAllPatterns) {
    const Sums& t = sums[IndexOf(pattern)];
    if (!(t.s > 0.0))
      continue;
    predicted[IndexOf(pattern)] = t.sr / t.s;
    if (how.method == InterpolationMethod::InverseDistance)
      continue;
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

// Slipped marks: each mark against the weighted median of its neighbours,
// which a minority of slipped ones cannot move, or, with too few neighbours,
// against none. Those beyond kKnownMarkOutlierLanes are left out together,
// and the rest judged again without them.
void Calibration::Detail::LeaveOutSlipped(Marks& used, const std::vector<Pattern>& patterns,
                                          ChainCalibrationSummary& summary) {
  Interpolation seek;
  seek.bandwidthMetres = kOutlierBandwidthMetres;
  seek.widthMarks = 0;
  for (;;) {
    std::vector<bool> slipped(used.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < used.size(); ++i) {
      std::vector<Neighbour> neighbours = NeighboursOf(used, used[i].position, i);
      if (neighbours.size() > kMostMedianMarks) {
        const auto last = neighbours.begin() + static_cast<std::ptrdiff_t>(kMostMedianMarks);
        std::nth_element(neighbours.begin(), last, neighbours.end(),
                         [](const Neighbour& a, const Neighbour& b) {
                           return a.distanceMetres < b.distanceMetres;
                         });
        neighbours.erase(last, neighbours.end());
      }
      Weigh(neighbours, seek);
      std::array<double, 4> deviation{kNaN, kNaN, kNaN, kNaN};
      double largest = 0.0;
      Pattern worst = Pattern::Red;
      for (Pattern pattern : patterns) {
        const std::size_t p = IndexOf(pattern);
        if (!std::isfinite(used[i].lanes[p]))
          continue;
        std::vector<WeightedLanes> around;
        around.reserve(neighbours.size());
        for (const Neighbour& n : neighbours)
          if (std::isfinite(used[n.index].lanes[p]))
            around.push_back({used[n.index].lanes[p], n.weight});
        const double predicted =
            around.size() >= kNeighboursToJudgeBy ? WeightedMedian(std::move(around)) : 0.0;
        deviation[p] = used[i].lanes[p] - predicted;
        if (std::fabs(deviation[p]) > largest) {
          largest = std::fabs(deviation[p]);
          worst = pattern;
        }
      }
      if (!(largest > kKnownMarkOutlierLanes))
        continue;
      slipped[i] = any = true;
      LeftOutMark out;
      out.mark = used[i].mark;
      out.redLanes = PresentOrNone(deviation[IndexOf(Pattern::Red)]);
      out.greenLanes = PresentOrNone(deviation[IndexOf(Pattern::Green)]);
      out.purpleLanes = PresentOrNone(deviation[IndexOf(Pattern::Purple)]);
      out.reason =
          "afviger " + FormatFixed(largest, 2) + " lane (" + std::string(DanishWord(worst)) + ")";
      summary.leftOut.push_back(std::move(out));
    }
    if (!any)
      return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < used.size(); ++i)
      if (!slipped[i])
        used[kept++] = std::move(used[i]);
    used.resize(kept);
  }
}

// Each mark's residual minus what the other marks predict at it; NaN where
// it has no reading or no other mark is within reach.
Calibration::Detail::Errors Calibration::Detail::LeaveOneOut(const Marks& used,
                                                             const std::vector<Pattern>& patterns,
                                                             const Interpolation& how) {
  Errors errors(used.size(), {kNaN, kNaN, kNaN, kNaN});
  for (std::size_t i = 0; i < used.size(); ++i) {
    std::vector<Neighbour> neighbours = NeighboursOf(used, used[i].position, i);
    const double width = Weigh(neighbours, how);
    const std::array<double, 4> prediction = Predict(used, neighbours, how, width);
    for (Pattern pattern : patterns)
      errors[i][IndexOf(pattern)] = used[i].lanes[IndexOf(pattern)] - prediction[IndexOf(pattern)];
  }
  return errors;
}

// The interpolation of the chain, its width the one of kBandwidthsMetres
// whose leave-one-out errors are least where it is to be chosen; those
// errors.
Calibration::Detail::Errors Calibration::Detail::ChooseInterpolation(
    ChainMarks& chain, const std::vector<Pattern>& patterns, const Interpolation& interpolation) {
  chain.interpolation = interpolation;
  if (interpolation.method != InterpolationMethod::LocalPlane || !interpolation.chooseBandwidth)
    return LeaveOneOut(chain.marks, patterns, interpolation);
  Errors best;
  double bestSquares = std::numeric_limits<double>::infinity();
  for (double width : kBandwidthsMetres) {
    Interpolation how = interpolation;
    how.bandwidthMetres = width;
    Errors errors = LeaveOneOut(chain.marks, patterns, how);
    double squares = 0.0;
    for (const auto& e : errors)
      for (Pattern pattern : patterns)
        if (std::isfinite(e[IndexOf(pattern)]))
          squares += e[IndexOf(pattern)] * e[IndexOf(pattern)];
    if (best.empty() || squares < bestSquares) {
      bestSquares = squares;
      chain.interpolation = how;
      best = std::move(errors);
    }
  }
  return best;
}

// The lanes of the summary, and each mark's mean square leave-one-out error;
// a mark alone in its reach is not corrected, so its whole residual is left.
void Calibration::Detail::SummarizeLanes(Marks& used, const Errors& errors,
                                         const std::vector<Pattern>& patterns,
                                         ChainCalibrationSummary& summary) {
  double before = 0.0, after = 0.0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < used.size(); ++i) {
    double sum = 0.0;
    std::size_t n = 0;
    for (Pattern pattern : patterns) {
      const std::size_t p = IndexOf(pattern);
      if (!std::isfinite(used[i].lanes[p]))
        continue;
      const double e = std::isfinite(errors[i][p]) ? errors[i][p] : used[i].lanes[p];
      before += used[i].lanes[p] * used[i].lanes[p];
      after += e * e;
      sum += e * e;
      ++n;
    }
    used[i].leaveOneOutSquare = n > 0 ? sum / static_cast<double>(n) : 0.0;
    count += n;
  }
  summary.used = used.size();
  if (count > 0) {
    summary.lanesBefore = std::sqrt(before / static_cast<double>(count));
    summary.lanesAfter = std::sqrt(after / static_cast<double>(count));
  }
}

// How fast the residuals part with distance: half their squared difference
// over pairs within reach, fitted as a constant (the marks' own reading
// error) plus half a gradient's square times the squared distance; and the
// spacing at which the leave-one-out errors were measured, the mean squared
// distance from a mark to its nearest other.
void Calibration::Detail::MeasureSpread(ChainMarks& chain, const std::vector<Pattern>& patterns) {
  const Marks& used = chain.marks;
  double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0, pairs = 0.0;
  double spacing = 0.0, spaced = 0.0;
  for (std::size_t i = 0; i < used.size(); ++i) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const Neighbour& n : NeighboursOf(used, used[i].position, i)) {
      nearest = std::min(nearest, n.distanceMetres);
      if (n.index < i)
        continue;
      const double x = n.distanceMetres * n.distanceMetres;
      for (Pattern pattern : patterns) {
        const double d = used[i].lanes[IndexOf(pattern)] - used[n.index].lanes[IndexOf(pattern)];
        if (!std::isfinite(d))
          continue;
        const double y = 0.5 * d * d;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        pairs += 1.0;
      }
    }
    if (std::isfinite(nearest)) {
      spacing += nearest * nearest;
      spaced += 1.0;
    }
  }
  const double denominator = pairs * sxx - sx * sx;
  if (pairs >= 2.0 && denominator > 0.0)
    chain.gradientSquare = std::max(0.0, 2.0 * (pairs * sxy - sx * sy) / denominator);
  if (spaced > 0.0)
    chain.spacingSquare = spacing / spaced;
}

// The metres of the summary: each mark's fix from its typed readings, from
// the true position, without and with the correction that the other marks
// predict there.
void Calibration::Detail::SummarizeMetres(ChainId id, const Marks& used, const Errors& errors,
                                          const std::vector<Pattern>& patterns,
                                          ChainCalibrationSummary& summary) {
  std::size_t fixes = 0;
  double before = 0.0, after = 0.0;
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
    before += b * b;
    after += a * a;
    ++fixes;
  }
  if (fixes > 0) {
    summary.metresBefore = std::sqrt(before / static_cast<double>(fixes));
    summary.metresAfter = std::sqrt(after / static_cast<double>(fixes));
  }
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
    calibration.chains_[IndexOf(correction.chain)].hand = correction;
  }

  std::array<ChainCalibrationSummary, 4> summaries;
  std::array<bool, 4> mentioned{};
  for (const KnownMark& mark : marks) {
    if (!IsChainInTable(mark.chain))
      continue;
    mentioned[IndexOf(mark.chain)] = true;
    ChainCalibrationSummary& summary = summaries[IndexOf(mark.chain)];
    const PreparedChain& chain = *PreparedChainOf(mark.chain);
    Calibration::MarkResidual residual;
    residual.mark = mark;
    residual.position = mark.position;
    const MinuteMetres minute = MinuteMetresAt(mark.position.latMinutes);
    residual.minuteEastMetres = minute.east;
    residual.minuteNorthMetres = minute.north;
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
    calibration.chains_[IndexOf(mark.chain)].marks.push_back(std::move(residual));
  }

  for (ChainId id : {Chain7B, Chain10B, Chain0A, Chain9B}) {
    Calibration::ChainMarks& chain = calibration.chains_[IndexOf(id)];
    ChainCalibrationSummary& summary = summaries[IndexOf(id)];
    summary.chain = id;
    summary.handCorrection = chain.hand.has_value();
    std::vector<Calibration::MarkResidual>& used = chain.marks;
    std::sort(used.begin(), used.end(),
              [](const Calibration::MarkResidual& a, const Calibration::MarkResidual& b) {
                return a.position.latMinutes < b.position.latMinutes;
              });
    const std::vector<Pattern> patterns = PatternsOfChain(id);

    Calibration::Detail::LeaveOutSlipped(used, patterns, summary);
    const Calibration::Detail::Errors errors =
        Calibration::Detail::ChooseInterpolation(chain, patterns, interpolation);
    Calibration::Detail::SummarizeLanes(used, errors, patterns, summary);
    Calibration::Detail::MeasureSpread(chain, patterns);
    Calibration::Detail::SummarizeMetres(id, used, errors, patterns, summary);

    for (const auto& mark : used)
      calibration.used_.push_back(mark.mark);
    if (mentioned[IndexOf(id)] || chain.hand)
      calibration.summaries_.push_back(std::move(summary));
  }
  return calibration;
}

std::optional<double> CorrectionLanes(const CorrectionAt& correction, Pattern pattern) {
  switch (pattern) {
    case Pattern::Red:
      return correction.red;
    case Pattern::Green:
      return correction.green;
    case Pattern::Purple:
      return correction.purple;
  }
  return std::nullopt;
}

bool Calibration::Corrects(ChainId chain) const {
  if (!IsChainInTable(chain))
    return false;
  const ChainMarks& marks = chains_[IndexOf(chain)];
  return !marks.marks.empty() || marks.hand.has_value();
}

CorrectionAt Calibration::At(ChainId chain, GeoPosition position) const {
  CorrectionAt at;
  if (!IsChainInTable(chain))
    return at;
  const ChainMarks& marks = chains_[IndexOf(chain)];
  std::vector<Detail::Neighbour> neighbours =
      Detail::NeighboursOf(marks.marks, position, std::numeric_limits<std::size_t>::max());
  const double width = Detail::Weigh(neighbours, marks.interpolation);
  std::optional<double>* lanes[4] = {nullptr, &at.red, &at.green, &at.purple};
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
      *lanes[IndexOf(pattern)] = byHand[IndexOf(pattern)];
    return at;
  }
  at.applies = true;
  at.knownMarks = neighbours.size();
  double nearest = std::numeric_limits<double>::infinity();
  for (const Detail::Neighbour& n : neighbours)
    nearest = std::min(nearest, n.distanceMetres);
  at.nearestKm = nearest / kMetresPerKilometre;
  const std::array<double, 4> prediction =
      Detail::Predict(marks.marks, neighbours, marks.interpolation, width);
  for (Pattern pattern : PatternsOfChain(chain)) {
    const double predicted = prediction[IndexOf(pattern)];
    // A pattern that no mark within reach noted keeps the hand correction.
    *lanes[IndexOf(pattern)] =
        std::isfinite(predicted) ? std::optional<double>(-predicted) : byHand[IndexOf(pattern)];
  }
  if (neighbours.size() >= kMarksForCalibratedError) {
    double sum = 0.0, weights = 0.0;
    for (const Detail::Neighbour& n : neighbours) {
      sum += n.weight * marks.marks[n.index].leaveOneOutSquare;
      weights += n.weight;
    }
    // Beyond the marks' own spacing, the residuals part further over the gap.
    const double gap = std::max(0.0, nearest * nearest - marks.spacingSquare);
    if (weights > 0.0)
      at.laneSigma = std::sqrt(sum / weights + marks.gradientSquare * gap);
  }
  return at;
}

}  // namespace skerrit
