/*
 * Looks for the one wrongly written reading that would explain why three readings disagree.
 * FindSlips takes each pattern in turn, crosses the other two readings and has MisclosureAt
 * measure how far the third misses there. Since that crossing does not depend on the third
 * reading, its slips are tried by plain arithmetic on the one residual, without a new crossing.
 * Slips that pass are written as text by CorrectedText, kept once each and sorted by what they
 * still miss by; WithSlipCorrected puts a chosen one into a copy of the record.
 */
#include "engine/slip_search.h"

#include <algorithm>
#include <cmath>

#include "engine/chain.h"
#include "engine/fix_search.h"
#include "engine/geometry.h"
#include "engine/lane_gradient.h"
#include "engine/reading_text.h"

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
int LanesOf(SlipKind kind, Pattern pattern) {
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

// The corrected text of `typed` for a slip of `kind` by `excess`, or the empty
// text where the slip cannot have happened: a lane number that would leave its
// pattern's range, or a zone before the first.
std::string CorrectedText(std::string_view typed, Pattern pattern, SlipKind kind, int excess) {
  const ReadingParts parts = ParseReadingText(typed);
  const double lanes = LanesOf(kind, pattern);
  if (kind == SlipKind::Zone) {
    if (parts.zone - excess < 0)
      return {};
  } else {
    const std::optional<LaneRange> range = AcceptedLanes(pattern);
    // A lane or ten-lane slip stays in its zone: red 0.40 with one lane too many would give -0.60,
    // which is refused here instead of rolling into the zone before.
    const double lane = parts.lane - excess * lanes;
    if (!range || !(lane >= range->lowest && lane <= range->highest))
      return {};
  }
  // The lane count runs on through the zones, so a zone slip is a subtraction too: red 1D typed
  // for 1C, excess 1, takes off 24 lanes and keeps the lane number.
  return LaneReadingText(LaneCountOfReading(typed, pattern) - excess * lanes, pattern);
}

}  // namespace

double AgreementSigma(double laneSigma) {
  // A reading error of 0.20 lane gives the root of 0.04 + 0.0225, which is 0.25 lane.
  return std::hypot(laneSigma, kFixedErrorAllowanceLanes);
}

std::optional<Misclosure> MisclosureAt(const PreparedChain& chain, const FixRecord& readings,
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

FixRecord WithSlipCorrected(const FixRecord& readings, const ReadingSlip& slip) {
  FixRecord corrected = readings;
  StoreReadingText(slip.corrected, ReadingField(corrected, slip.pattern));
  return corrected;
}

std::vector<SlipCandidate> FindSlips(const PreparedChain& chain, const FixRecord& readings,
                                     std::optional<GeoPosition> approximate, double agreementSigma,
                                     double typedSpreads) {
  std::vector<SlipCandidate> candidates;
  if (!HasPurplePattern(chain.id))
    return candidates;
  const GeoPosition centre = approximate ? *approximate : *ChainMiddle(chain.id);
  for (const Pattern pattern : kAllPatterns) {
    const std::string_view typed = ReadingOf(readings, pattern);
    const PatternPair others = PairWithout(pattern);
    for (const GeoPosition& crossing : CrossingsWithinReach(chain, readings, others, approximate)) {
      const std::optional<Misclosure> typed_there =
          MisclosureAt(chain, readings, crossing, others, agreementSigma);
      if (!typed_there)
        continue;
      for (const SlipKind kind : {SlipKind::Zone, SlipKind::Lane, SlipKind::TenLanes}) {
        for (const int excess : {1, -1}) {
          // The residual is typed minus computed, so lanes taken off the reading come off the
          // residual. With 1.10 lanes and a spread of 0.25, a lane slip with excess 1 leaves 0.10
          // lane, or 0.4 spreads.
          const double lanes = typed_there->lanes - excess * LanesOf(kind, pattern);
          const double spreads = std::fabs(lanes) / typed_there->spreadLanes;
          // The tests are negated so that a NaN fails them. An infinite typedSpreads lets any
          // finite misclosure pass the second one.
          if (!(spreads <= kTightSpreads) || !(spreads * kSlipBetterBy <= typedSpreads) ||
              !(std::fabs(lanes) <= kAgreeingLanes))
            continue;
          ReadingSlip slip{pattern, kind, excess, std::string(typed),
                           CorrectedText(typed, pattern, kind, excess)};
          if (slip.corrected.empty())
            continue;
          // The two other lines can cross more than once within reach, so the same slip can come
          // up again at another crossing.
          const auto same = std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) {
            return c.slip.pattern == pattern && c.slip.corrected == slip.corrected;
          });
          if (same == candidates.end())
            candidates.push_back({std::move(slip), crossing, spreads});
          else if (DistanceMetres(centre, crossing) < DistanceMetres(centre, same->crossing))
            *same = {std::move(slip), crossing, spreads};
        }
      }
    }
  }
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const SlipCandidate& a, const SlipCandidate& b) { return a.spreads < b.spreads; });
  return candidates;
}

}  // namespace skerrit
