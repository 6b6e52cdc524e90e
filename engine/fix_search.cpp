#include "engine/fix_search.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/fix_iteration.h"
#include "engine/geometry.h"
#include "engine/lane_count.h"
#include "engine/lattice_state.h"
#include "engine/reading_text.h"

namespace skerrit {
namespace {

// The approximate position first, then the eight starts around it.
std::array<GeoPosition, 9> StartsAround(GeoPosition centre) {
  std::array<GeoPosition, 9> starts;
  std::size_t n = 0;
  for (const double north : {0.0, 1.0, -1.0}) {
    for (const double east : {0.0, 1.0, -1.0}) {
      starts[n++] = {centre.latMinutes + north * kStartLatStepMinutes,
                     centre.lonMinutes + east * kStartLonStepMinutes};
    }
  }
  return starts;
}

GeoPosition PositionOf(const FixRecord& record) {
  return {record.latMinutes, record.lonMinutes};
}

double MetresBetween(GeoPosition a, GeoPosition b) {
  return EllipsoidDistance(
      detail::MinutesToRadians(a.latMinutes), detail::MinutesToRadians(a.lonMinutes),
      detail::MinutesToRadians(b.latMinutes), detail::MinutesToRadians(b.lonMinutes));
}

// Solves the loaded readings from `start`. The approximate position is solved
// from as SolveFix solves; the starts around it give up once they leave the
// area of positions.
std::optional<FixRecord> Solved(
    const FixRecord& readings, GeoPosition start, PatternPair pair,
    detail::FixSearchMode mode = detail::FixSearchMode::WhileInTheArea) {
  FixRecord attempt = readings;
  attempt.latMinutes = start.latMinutes;
  attempt.lonMinutes = start.lonMinutes;
  attempt.pair = pair;
  if (detail::IterateFix(attempt, mode) == 0)
    return std::nullopt;
  return attempt;
}

constexpr detail::FixSearchMode kAsSolveFix = detail::FixSearchMode::UpToTheStepBound;

PatternPair PairChosenAt(ChainId chain, GeoPosition position) {
  return detail::ChoosePair(detail::PreparedChainOf(chain).station,
                            detail::MinutesToRadians(position.latMinutes),
                            detail::MinutesToRadians(position.lonMinutes));
}

// The fix solved once more from itself with the pair chosen there, so that the
// pair named does not depend on where the search started. A second round
// settles a fix that lies where two pairs are about as good.
FixRecord WithThePairOfTheFix(FixRecord fix) {
  for (int round = 0; round < 2; ++round) {
    const PatternPair there = PairChosenAt(fix.chain, PositionOf(fix));
    if (there == fix.pair)
      break;
    const std::optional<FixRecord> again = Solved(fix, PositionOf(fix), there, kAsSolveFix);
    if (!again)
      break;
    fix = *again;
  }
  return fix;
}

// The pattern that a pair leaves out: purple, green or red.
int PatternLeftOut(PatternPair pair) {
  return pair == RedGreen ? 3 : pair == RedPurple ? 2 : 1;
}

const char (&ReadingOf(const FixRecord& record, int pattern))[kReadingSize] {
  return pattern == 1   ? record.redReading
         : pattern == 2 ? record.greenReading
                        : record.purpleReading;
}

// The pair that SolveFix takes from the approximate position: the one asked
// for, or for Auto the one chosen there (red and green on "0A").
PatternPair PairFromStart(const FixRecord& readings, GeoPosition start) {
  if (readings.pair != Auto)
    return readings.pair;
  if (readings.chain == Chain0A)
    return RedGreen;
  return PairChosenAt(readings.chain, start);
}

FixSearchResult Refused(FixOutcome outcome, const FixRecord& readings, GeoPosition start) {
  FixSearchResult result;
  result.outcome = outcome;
  result.pair = PairFromStart(readings, start);
  return result;
}

FixSearchResult Found(const FixRecord& fix) {
  FixSearchResult result;
  result.outcome = FixOutcome::Found;
  result.fix = PositionOf(fix);
  result.pair = fix.pair;
  return result;
}

// Whether every reading given agrees with its residual there, lanes.
bool Agree(const FixRecord& fix, const std::array<double, 4>& residuals) {
  const int patterns = fix.chain == Chain0A ? 2 : 3;
  for (int pattern = 1; pattern <= patterns; ++pattern) {
    if (ReadingOf(fix, pattern)[0] == '\0')
      continue;
    // Written so that an unreadable reading disagrees.
    if (!(std::fabs(residuals[static_cast<std::size_t>(pattern)]) <= kAgreeingLanes))
      return false;
  }
  return true;
}

// A fix that every reading agrees with, and the residual of the reading its
// pair leaves out, lanes.
struct AgreeingFix {
  FixRecord fix;
  double residualLanes;
};

std::optional<AgreeingFix> IfAgreeing(const FixRecord& fix) {
  const std::array<double, 4> residuals = ReadingResiduals(fix);
  if (!Agree(fix, residuals))
    return std::nullopt;
  return AgreeingFix{fix, residuals[static_cast<std::size_t>(PatternLeftOut(fix.pair))]};
}

FixSearchResult WithThreeReadings(const FixRecord& readings, GeoPosition approximate) {
  bool any_settled = false;
  std::optional<AgreeingFix> found;
  if (const std::optional<FixRecord> first = Solved(readings, approximate, Auto, kAsSolveFix)) {
    any_settled = true;
    found = IfAgreeing(WithThePairOfTheFix(*first));
  }
  if (!found) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const GeoPosition& start : StartsAround(approximate)) {
      for (const PatternPair pair : {RedGreen, RedPurple, GreenPurple}) {
        const std::optional<FixRecord> crossing = Solved(readings, start, pair);
        if (!crossing)
          continue;
        any_settled = true;
        const double metres = MetresBetween(approximate, PositionOf(*crossing));
        if (metres >= nearest)
          continue;
        if (std::optional<AgreeingFix> agreeing = IfAgreeing(*crossing)) {
          nearest = metres;
          found = std::move(agreeing);
        }
      }
    }
    if (found) {
      if (std::optional<AgreeingFix> better = IfAgreeing(WithThePairOfTheFix(found->fix)))
        found = std::move(better);
    }
  }
  if (!found)
    return Refused(any_settled ? FixOutcome::ReadingsDisagree : FixOutcome::NoFix, readings,
                   approximate);
  FixSearchResult result = Found(found->fix);
  result.residualLanes = found->residualLanes;
  return result;
}

FixSearchResult WithTwoReadings(const FixRecord& readings, std::optional<GeoPosition> approximate) {
  const GeoPosition centre = approximate ? *approximate : ChainMiddle(readings.chain);
  std::optional<FixRecord> fix;
  std::optional<OtherCrossing> other;
  const std::array<GeoPosition, 9> starts = StartsAround(centre);
  for (std::size_t n = 0; n < starts.size(); ++n) {
    const std::optional<FixRecord> crossing =
        n == 0 ? Solved(readings, starts[n], readings.pair, kAsSolveFix)
               : Solved(readings, starts[n], readings.pair);
    if (!crossing) {
      // The fix is the one the approximate position leads to, or none.
      if (approximate && !fix)
        return Refused(FixOutcome::NoFix, readings, centre);
      continue;
    }
    if (!fix) {
      fix = crossing;
      continue;
    }
    const double metres = MetresBetween(PositionOf(*fix), PositionOf(*crossing));
    if (metres <= kSameCrossingMetres)
      continue;
    if (!approximate)
      return Refused(FixOutcome::TwoCrossings, readings, centre);
    // A crossing nearer the approximate position than the fix may well be the
    // mark, however far it lies from the fix.
    const bool nearer_start =
        MetresBetween(centre, PositionOf(*crossing)) < MetresBetween(centre, PositionOf(*fix));
    if ((metres <= kOtherCrossingReachMetres || nearer_start) &&
        (!other || metres < other->distanceKm * 1000.0))
      other = OtherCrossing{PositionOf(*crossing), metres / 1000.0};
  }
  if (!fix)
    return Refused(FixOutcome::NoFix, readings, centre);
  FixSearchResult result = Found(*fix);
  result.other = other;
  return result;
}

}  // namespace

GeoPosition ChainMiddle(ChainId chain) {
  const ChainEntry& entry = ChainTable[chain];
  double lat = 0.0;
  double lon = 0.0;
  for (int i = 0; i < 4; ++i) {
    lat += entry.stationLat[i];
    lon += entry.stationLon[i];
  }
  return {detail::RadiansToMinutes(lat / 4.0), detail::RadiansToMinutes(lon / 4.0)};
}

std::array<double, 4> ReadingResiduals(const FixRecord& fix) {
  const std::array<double, 4> computed = LaneCountsAt(fix.chain, fix.latMinutes, fix.lonMinutes);
  std::array<double, 4> residuals;
  residuals.fill(std::nan(""));
  for (int pattern = 1; pattern <= 3; ++pattern) {
    const char(&reading)[kReadingSize] = ReadingOf(fix, pattern);
    const std::string_view text(reading, strnlen(reading, kReadingSize));
    if (!text.empty()) {
      const auto k = static_cast<std::size_t>(pattern);
      residuals[k] = LaneCountOfReading(text, pattern) - computed[k];
    }
  }
  return residuals;
}

bool ReadingsAgreeAt(const FixRecord& fix) {
  return Agree(fix, ReadingResiduals(fix));
}

FixSearchResult SearchFix(const FixRecord& readings, std::optional<GeoPosition> approximate) {
  if (!detail::LoadReadings(readings))
    return {};
  // "0A" has no purple pattern: its purple reading pins nothing down.
  if (readings.pair == Auto && readings.chain != Chain0A)
    return WithThreeReadings(readings, approximate ? *approximate : ChainMiddle(readings.chain));
  return WithTwoReadings(readings, approximate);
}

}  // namespace skerrit
