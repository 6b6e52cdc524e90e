#include "engine/calibration_build.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/calibration_kriging.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"

namespace skerrit {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Below this many neighbours within reach a mark's residual is judged by
// itself: the fixed errors are a few tenths of a lane, a slip a whole lane.
constexpr std::size_t kNeighboursToJudgeBy = 3;

// A mark is judged against the median of at most this many of its nearest
// neighbours: with hundreds of marks within reach, the nearest tell enough.
constexpr std::size_t kMostMedianMarks = 48;

// The kernel width with which slipped marks are sought, before the width is
// chosen from the marks that remain, metres.
constexpr double kOutlierBandwidthMetres = 20000.0;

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

// The used marks of one chain while it is built: their residuals and, in
// the same order, the marks as given.
struct ChainMarks {
  std::vector<MarkResidual> residuals;
  std::vector<KnownMark> known;
};

// A known mark's residuals, added to its chain's marks; or, where it has no
// reading that reads or lies outside the area of positions, to the summary's
// marks left out.
void AddMark(const KnownMark& mark, ChainMarks& chainMarks, ChainCalibrationSummary& summary) {
  const PreparedChain& chain = *PreparedChainOf(mark.chain);
  MarkResidual residual = MarkResidualAt(mark.position);
  bool any = false;
  const bool inArea = InAreaOfPositions(mark.position.latMinutes, mark.position.lonMinutes);
  if (inArea) {
    const std::array<double, 4> counts = LaneCountsAt(chain, mark.position);
    const std::optional<double>* noted[4] = {nullptr, &mark.red, &mark.green, &mark.purple};
    for (Pattern pattern : PatternsOfChain(mark.chain)) {
      const std::size_t p = IndexOf(pattern);
      if (!*noted[p])
        continue;
      residual.lanes[p] = **noted[p] - counts[p];
      any = any || std::isfinite(residual.lanes[p]);
    }
  }
  if (!any) {
    LeftOutMark out;
    out.mark = mark;
    out.reason = inArea ? LeftOutReason::NoReading : LeftOutReason::OutsideArea;
    summary.leftOut.push_back(std::move(out));
    return;
  }
  chainMarks.residuals.push_back(std::move(residual));
  chainMarks.known.push_back(mark);
}

// The marks by latitude, as the fit looks them up, the marks as given
// alongside.
ChainMarks ByLatitude(ChainMarks marks) {
  std::vector<std::size_t> order(marks.residuals.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::sort(order.begin(), order.end(), [&marks](std::size_t a, std::size_t b) {
    return marks.residuals[a].position.latMinutes < marks.residuals[b].position.latMinutes;
  });
  ChainMarks sorted;
  for (std::size_t i : order) {
    sorted.residuals.push_back(std::move(marks.residuals[i]));
    sorted.known.push_back(std::move(marks.known[i]));
  }
  return sorted;
}

// Slipped marks: each mark against the weighted median of its neighbours,
// which a minority of slipped ones cannot move, or, with too few neighbours,
// against none. Those beyond kKnownMarkOutlierLanes are left out together,
// and the rest judged again without them.
void LeaveOutSlipped(ChainMarks& marks, const std::vector<Pattern>& patterns,
                     ChainCalibrationSummary& summary) {
  std::vector<MarkResidual>& used = marks.residuals;
  Interpolation seek;
  seek.bandwidthMetres = kOutlierBandwidthMetres;
  seek.widthMarks = 0;
  for (;;) {
    std::vector<bool> slipped(used.size(), false);
    bool any = false;
    const MarkIndex index = MarkIndexOf(used);
    for (std::size_t i = 0; i < used.size(); ++i) {
      std::vector<Neighbour> neighbours =
          NeighboursOf(used, index, used[i].position, i, kMostMedianMarks);
      Weigh(neighbours, seek);
      PatternLanes deviation{kNaN, kNaN, kNaN, kNaN};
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
      out.mark = marks.known[i];
      out.redLanes = PresentOrNone(deviation[IndexOf(Pattern::Red)]);
      out.greenLanes = PresentOrNone(deviation[IndexOf(Pattern::Green)]);
      out.purpleLanes = PresentOrNone(deviation[IndexOf(Pattern::Purple)]);
      out.reason = LeftOutReason::Slipped;
      out.slippedPattern = worst;
      out.slippedLanes = largest;
      summary.leftOut.push_back(std::move(out));
    }
    if (!any)
      return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < used.size(); ++i) {
      if (slipped[i])
        continue;
      // A mark moved onto itself would lose its name and texts.
      if (kept != i) {
        used[kept] = std::move(used[i]);
        marks.known[kept] = std::move(marks.known[i]);
      }
      ++kept;
    }
    used.resize(kept);
    marks.known.resize(kept);
  }
}

// The lanes of the summary; a mark alone in its reach is not corrected, so
// its whole residual is left.
void SummarizeLanes(const std::vector<MarkResidual>& used, const LeaveOneOutErrors& errors,
                    const std::vector<Pattern>& patterns, ChainCalibrationSummary& summary) {
  double before = 0.0, after = 0.0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < used.size(); ++i) {
    for (Pattern pattern : patterns) {
      const std::size_t p = IndexOf(pattern);
      if (!std::isfinite(used[i].lanes[p]))
        continue;
      const double e = std::isfinite(errors[i][p]) ? errors[i][p] : used[i].lanes[p];
      before += used[i].lanes[p] * used[i].lanes[p];
      after += e * e;
      ++count;
    }
  }
  summary.used = used.size();
  if (count > 0) {
    summary.lanesBefore = std::sqrt(before / static_cast<double>(count));
    summary.lanesAfter = std::sqrt(after / static_cast<double>(count));
  }
}

// The correction that the other marks give each mark: minus the residual
// they predict at it.
void AddLeaveOneOutCorrections(const std::vector<MarkResidual>& used,
                               const LeaveOneOutErrors& errors,
                               const std::vector<Pattern>& patterns,
                               std::vector<LeaveOneOutCorrection>& corrections) {
  for (std::size_t i = 0; i < used.size(); ++i) {
    LeaveOneOutCorrection correction;
    std::optional<double>* lanes[4] = {nullptr, &correction.red, &correction.green,
                                       &correction.purple};
    for (Pattern pattern : patterns) {
      const std::size_t p = IndexOf(pattern);
      if (!std::isfinite(errors[i][p]))
        continue;
      const double predicted = used[i].lanes[p] - errors[i][p];
      *lanes[p] = -predicted;
    }
    corrections.push_back(correction);
  }
}

}  // namespace

Calibration BuildCalibration(const std::vector<KnownMark>& marks,
                             const std::vector<HandCorrection>& hand) {
  return BuildCalibration(marks, hand, Interpolation{});
}

Calibration BuildCalibration(const std::vector<KnownMark>& marks,
                             const std::vector<HandCorrection>& hand,
                             const Interpolation& interpolation) {
  std::array<std::optional<HandCorrection>, 4> byHand;
  for (const HandCorrection& correction : hand) {
    if (!IsChainInTable(correction.chain))
      continue;
    byHand[IndexOf(correction.chain)] = correction;
  }

  std::array<ChainMarks, 4> chainMarks;
  std::array<ChainCalibrationSummary, 4> summaries;
  std::array<bool, 4> mentioned{};
  for (const KnownMark& mark : marks) {
    if (!IsChainInTable(mark.chain))
      continue;
    mentioned[IndexOf(mark.chain)] = true;
    AddMark(mark, chainMarks[IndexOf(mark.chain)], summaries[IndexOf(mark.chain)]);
  }

  std::array<ChainFit, 4> fits;
  std::vector<KnownMark> used;
  std::vector<LeaveOneOutCorrection> leftOneOut;
  std::vector<ChainCalibrationSummary> reported;
  for (ChainId id : {Chain7B, Chain10B, Chain0A, Chain9B}) {
    ChainMarks& chainMarksOf = chainMarks[IndexOf(id)];
    ChainCalibrationSummary& summary = summaries[IndexOf(id)];
    summary.chain = id;
    summary.handCorrection = byHand[IndexOf(id)].has_value();
    ChainMarks sorted = ByLatitude(std::move(chainMarksOf));
    const std::vector<Pattern> patterns = PatternsOfChain(id);

    LeaveOutSlipped(sorted, patterns, summary);
    ChainFit& fit = fits[IndexOf(id)];
    fit.marks = std::move(sorted.residuals);
    fit.index = MarkIndexOf(fit.marks);
    if (interpolation.choice != Interpolation::Choice::Plane)
      ChooseKriging(fit, patterns);
    const LeaveOneOutErrors errors = ChooseInterpolation(fit, patterns, interpolation);
    SummarizeLanes(fit.marks, errors, patterns, summary);
    summary.kriged = fit.krige;
    FitVariogram(fit, patterns);
    AddLeaveOneOutCorrections(fit.marks, errors, patterns, leftOneOut);

    for (KnownMark& mark : sorted.known)
      used.push_back(std::move(mark));
    if (mentioned[IndexOf(id)] || byHand[IndexOf(id)])
      reported.push_back(std::move(summary));
  }
  return Calibration(std::move(fits), std::move(byHand), std::move(used), std::move(leftOneOut),
                     std::move(reported));
}

}  // namespace skerrit
