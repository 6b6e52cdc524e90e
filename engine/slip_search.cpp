#include "engine/slip_search.h"

#include <algorithm>
#include <cmath>

#include "engine/chain.h"
#include "engine/fix_search.h"
#include "engine/geometry.h"
#include "engine/lane_gradient.h"

namespace skerrit {
namespace {

// The pair of the two other patterns: the crossing that a slip of `pattern`
// does not move.
PatternPair PairWithout(Pattern pattern) {
  switch (pattern) {
    case Pattern::Red:
      return GreenPurple;
    case Pattern::Green:
      return RedPurple;
    case Pattern::Purple:
      break;
  }
  return RedGreen;
}

// Lanes that one slip of `kind` moves a reading of `pattern` by.
int SlipLanesOf(SlipKind kind, Pattern pattern) {
  switch (kind) {
    case SlipKind::Zone:
      return ConstantsOf(pattern).lanesPerZone;
    case SlipKind::Lane:
      return 1;
    case SlipKind::TenLanes:
      break;
  }
  return 10;
}

// Thousandths in a lane: a reading's lane number has three decimals.
constexpr double kThousandthsPerLane = 1000.0;

// The zone of a reading of `lanes` lanes since the start of `pattern`, and
// its lane number as its text shows it, the double nearest the thousandths:
// so that a slip's lane number is held to its pattern's range as the reading
// was typed (13.999 + 10 on red is beyond 23.999 by a bit, as typed).
struct ZoneAndLane {
  double zone;
  double lane;
};
ZoneAndLane ZoneAndLaneOf(double lanes, Pattern pattern) {
  const PatternConstants& p = ConstantsOf(pattern);
  const double zone = std::trunc(lanes / p.lanesPerZone);
  const double lane = lanes - zone * p.lanesPerZone + p.firstLane;
  return {zone, std::round(lane * kThousandthsPerLane) / kThousandthsPerLane};
}

// The corrected lanes of `typed` for a slip of `kind` by `excess`, or none
// where the slip cannot have happened: a lane number that would leave its
// pattern's range, or a zone before the first.
std::optional<double> CorrectedLanes(double typed, Pattern pattern, SlipKind kind, int excess) {
  const ZoneAndLane parts = ZoneAndLaneOf(typed, pattern);
  const double lanes = SlipLanesOf(kind, pattern);
  if (kind == SlipKind::Zone) {
    if (parts.zone - excess < 0)
      return std::nullopt;
  } else {
    const std::optional<LaneRange> range = AcceptedLanes(pattern);
    const double lane = parts.lane - excess * lanes;
    if (!range || !(lane >= range->lowest && lane <= range->highest))
      return std::nullopt;
  }
  return typed - excess * lanes;
}

}  // namespace

double AgreementSigma(double laneSigma) {
  // A reading error of 0.20 lane gives the root of 0.04 + 0.0225, which is 0.25 lane.
  return std::hypot(laneSigma, kFixedErrorAllowanceLanes);
}

std::optional<Misclosure> MisclosureAt(const PreparedChain& chain, const ReadingSet& readings,
                                       GeoPosition at, PatternPair pair, double sigma) {
  if (!IsFixPair(pair) || !HasPurplePattern(chain.id))
    return std::nullopt;
  const std::optional<double> factor = ResidualSpreadFactor(LaneGradientsAt(chain, at), pair);
  const double residual = ReadingResiduals(chain, readings, at)[IndexOf(PatternLeftOut(pair))];
  if (!factor || !std::isfinite(residual))
    return std::nullopt;
  const double spread = sigma * *factor;
  return Misclosure{residual, spread, std::fabs(residual) / spread};
}

ReadingSet WithSlipCorrected(const ReadingSet& readings, const ReadingSlip& slip) {
  ReadingSet corrected = readings;
  LanesOf(corrected, slip.pattern) = slip.corrected;
  return corrected;
}

double SetLogLikelihood(const Misclosure& misclosure, bool slipped) {
  const double prior = slipped ? kSlipShare / kSingleSlips : 1.0 - kSlipShare;
  return std::log(prior) - std::log(misclosure.spreadLanes) -
         0.5 * misclosure.spreads * misclosure.spreads;
}

double StartLogLikelihood(double distanceMetres) {
  const double scaled = distanceMetres / kStartScaleMetres;
  return -1.5 * std::log1p(scaled * scaled);
}

double ClearlyAsTypedMargin() {
  const double odds = (1.0 - kSlipShare) / (kSlipShare / kSingleSlips);
  return std::log(odds) - std::log(kClearlyLikeliestBy) - std::log(kSpreadRoom);
}

std::vector<SlipCandidate> FindSlips(const PreparedChain& chain, const ReadingSet& readings,
                                     std::optional<GeoPosition> approximate) {
  std::vector<SlipCandidate> candidates;
  if (!HasPurplePattern(chain.id))
    return candidates;
  const GeoPosition centre = approximate ? *approximate : *ChainMiddle(chain.id);
  for (const Pattern pattern : kAllPatterns) {
    const std::optional<double>& typed = LanesOf(readings, pattern);
    if (!typed)
      continue;
    const PatternPair others = PairWithout(pattern);
    for (const GeoPosition& crossing : CrossingsWithinReach(chain, readings, others, approximate)) {
      const double residual = ReadingResiduals(chain, readings, crossing)[IndexOf(pattern)];
      const std::optional<double> factor =
          ResidualSpreadFactor(LaneGradientsAt(chain, crossing), others);
      if (!std::isfinite(residual) || !factor)
        continue;
      // The fix is crossed from the pair with the smallest ellipse, whose
      // reading left out may miss by less: a misclosure within kAgreeingLanes
      // of its spread factor may still agree there.
      const double most = kAgreeingLanes * *factor;
      for (const SlipKind kind : {SlipKind::Zone, SlipKind::Lane, SlipKind::TenLanes}) {
        for (const int excess : {1, -1}) {
          const double lanes = residual - excess * SlipLanesOf(kind, pattern);
          if (!(std::fabs(lanes) <= most))
            continue;
          const std::optional<double> corrected = CorrectedLanes(*typed, pattern, kind, excess);
          if (!corrected)
            continue;
          ReadingSlip slip{pattern, kind, excess, *typed, *corrected};
          const auto same = std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) {
            return c.slip.pattern == pattern && c.slip.corrected == slip.corrected;
          });
          if (same == candidates.end())
            candidates.push_back({std::move(slip), crossing, lanes});
          else if (DistanceMetres(centre, crossing) < DistanceMetres(centre, same->crossing))
            *same = {std::move(slip), crossing, lanes};
        }
      }
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const SlipCandidate& a, const SlipCandidate& b) {
                     return std::fabs(a.lanes) < std::fabs(b.lanes);
                   });
  return candidates;
}

}  // namespace skerrit
