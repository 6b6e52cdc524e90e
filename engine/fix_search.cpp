#include "engine/fix_search.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/fix.h"
#include "engine/geometry.h"
#include "engine/reading_text.h"
#include "engine/readings.h"
#include "engine/units.h"

namespace skerrit {
namespace {

// The centre first, then the eight starts around it, steps in minutes of
// arc.
std::array<GeoPosition, 9> StartsAround(GeoPosition centre, double lat_step = kStartLatStepMinutes,
                                        double lon_step = kStartLonStepMinutes) {
  std::array<GeoPosition, 9> starts;
  std::size_t n = 0;
  for (const double north : {0.0, 1.0, -1.0}) {
    for (const double east : {0.0, 1.0, -1.0}) {
      starts[n++] = {centre.latMinutes + north * lat_step, centre.lonMinutes + east * lon_step};
    }
  }
  return starts;
}

double MetresBetween(GeoPosition a, GeoPosition b) {
  return EllipsoidDistance(MinutesToRadians(a.latMinutes), MinutesToRadians(a.lonMinutes),
                           MinutesToRadians(b.latMinutes), MinutesToRadians(b.lonMinutes));
}

// What every step of one search shares: the chain, the readings and the
// offsets they stand for, read once.
struct Search {
  const PreparedChain& chain;
  const FixRecord& readings;
  ReadingOffsets offsets;
};

// A crossing of two of the readings' lines and the pair it was crossed from.
struct Crossing {
  GeoPosition position;
  PatternPair pair;
};

// The readings solved from `start`. The approximate position is solved from
// as SolveFix solves; the starts around it give up once they leave the area
// of positions.
std::optional<Crossing> Solved(const Search& search, GeoPosition start, PatternPair asked,
                               FixSearchMode mode = FixSearchMode::WhileInTheArea) {
  const PatternPair pair = PairFromStart(search.chain, asked, start);
  const std::optional<GeoPosition> fix = SolveFix(search.chain, search.offsets, start, pair, mode);
  if (!fix)
    return std::nullopt;
  return Crossing{*fix, pair};
}

constexpr FixSearchMode kAsSolveFix = FixSearchMode::UpToTheStepBound;

// The fix solved once more from itself with the pair chosen there, so that the
// pair named does not depend on where the search started. A second round
// settles a fix that lies where two pairs are about as good.
Crossing WithThePairOfTheFix(const Search& search, Crossing fix) {
  for (int round = 0; round < 2; ++round) {
    const PatternPair there = ChoosePair(search.chain, fix.position);
    if (there == fix.pair)
      break;
    const std::optional<Crossing> again = Solved(search, fix.position, there, kAsSolveFix);
    if (!again)
      break;
    fix = *again;
  }
  return fix;
}

FixSearchResult Refused(FixOutcome outcome, const Search& search, GeoPosition start) {
  FixSearchResult result;
  result.outcome = outcome;
  result.pair = PairFromStart(search.chain, search.readings.pair, start);
  return result;
}

FixSearchResult Found(const Crossing& fix) {
  FixSearchResult result;
  result.outcome = FixOutcome::Found;
  result.fix = fix.position;
  result.pair = fix.pair;
  return result;
}

// Whether every reading given agrees with its residual there, lanes.
bool Agree(ChainId chain, const FixRecord& readings, const std::array<double, 4>& residuals) {
  for (const Pattern pattern : kAllPatterns) {
    if (pattern == Pattern::Purple && !HasPurplePattern(chain))
      continue;
    if (ReadingOf(readings, pattern).empty())
      continue;
    // Written so that an unreadable reading disagrees.
    if (!(std::fabs(residuals[IndexOf(pattern)]) <= kAgreeingLanes))
      return false;
  }
  return true;
}

// A fix that every reading agrees with, and the residual of the reading its
// pair leaves out, lanes.
struct AgreeingFix {
  Crossing fix;
  double residualLanes;
};

std::optional<AgreeingFix> IfAgreeing(const Search& search, const Crossing& fix) {
  const std::array<double, 4> residuals =
      ReadingResiduals(search.chain, search.readings, fix.position);
  if (!Agree(search.chain.id, search.readings, residuals))
    return std::nullopt;
  return AgreeingFix{fix, residuals[IndexOf(PatternLeftOut(fix.pair))]};
}

FixSearchResult WithThreeReadings(const Search& search, GeoPosition approximate) {
  bool any_settled = false;
  std::optional<AgreeingFix> found;
  if (const std::optional<Crossing> first = Solved(search, approximate, Auto, kAsSolveFix)) {
    any_settled = true;
    found = IfAgreeing(search, WithThePairOfTheFix(search, *first));
  }
  if (!found) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const GeoPosition& start : StartsAround(approximate)) {
      for (const PatternPair pair : kFixPairs) {
        const std::optional<Crossing> crossing = Solved(search, start, pair);
        if (!crossing)
          continue;
        any_settled = true;
        const double metres = MetresBetween(approximate, crossing->position);
        if (metres >= nearest)
          continue;
        if (std::optional<AgreeingFix> agreeing = IfAgreeing(search, *crossing)) {
          nearest = metres;
          found = std::move(agreeing);
        }
      }
    }
    if (found) {
      if (std::optional<AgreeingFix> better =
              IfAgreeing(search, WithThePairOfTheFix(search, found->fix)))
        found = std::move(better);
    }
  }
  if (!found)
    return Refused(any_settled ? FixOutcome::ReadingsDisagree : FixOutcome::NoFix, search,
                   approximate);
  FixSearchResult result = Found(found->fix);
  result.residualLanes = found->residualLanes;
  return result;
}

FixSearchResult WithTwoReadings(const Search& search, std::optional<GeoPosition> approximate) {
  const GeoPosition centre = approximate ? *approximate : *ChainMiddle(search.chain.id);
  const PatternPair asked = search.readings.pair;
  std::optional<Crossing> fix;
  std::optional<OtherCrossing> other;
  // Whether `crossing`, from one of the starts after the fix's, makes the fix
  // ambiguous without an approximate position; else it may be the other
  // crossing.
  const auto two_crossings = [&](const Crossing& crossing) {
    const double metres = MetresBetween(fix->position, crossing.position);
    if (metres <= kSameCrossingMetres)
      return false;
    if (!approximate)
      return true;
    // A crossing nearer the approximate position than the fix may well be the
    // mark, however far it lies from the fix.
    const bool nearer_start =
        MetresBetween(centre, crossing.position) < MetresBetween(centre, fix->position);
    if ((metres <= kOtherCrossingReachMetres || nearer_start) &&
        (!other || metres < other->distanceKm * kMetresPerKilometre))
      other = OtherCrossing{crossing.position, metres / kMetresPerKilometre};
    return false;
  };

  const std::array<GeoPosition, 9> starts = StartsAround(centre);
  for (std::size_t n = 0; n < starts.size(); ++n) {
    const std::optional<Crossing> crossing =
        n == 0 ? Solved(search, starts[n], asked, kAsSolveFix) : Solved(search, starts[n], asked);
    if (!crossing) {
      // The fix is the one the approximate position leads to, or none.
      if (approximate && !fix)
        return Refused(FixOutcome::NoFix, search, centre);
      continue;
    }
    if (!fix)
      fix = crossing;
    else if (two_crossings(*crossing))
      return Refused(FixOutcome::TwoCrossings, search, centre);
  }
  if (!fix)
    return Refused(FixOutcome::NoFix, search, centre);

  const std::array<GeoPosition, 9> near_fix =
      StartsAround(fix->position, kNearStartLatStepMinutes, kNearStartLonStepMinutes);
  for (std::size_t n = 1; n < near_fix.size(); ++n) {
    const std::optional<Crossing> crossing = Solved(search, near_fix[n], asked);
    if (crossing && two_crossings(*crossing))
      return Refused(FixOutcome::TwoCrossings, search, centre);
  }
  FixSearchResult result = Found(*fix);
  result.other = other;
  return result;
}

}  // namespace

std::array<double, 4> ReadingResiduals(const PreparedChain& chain, const FixRecord& readings,
                                       GeoPosition at) {
  const std::array<double, 4> computed = LaneCountsAt(chain, at);
  std::array<double, 4> residuals;
  residuals.fill(std::nan(""));
  for (const Pattern pattern : kAllPatterns) {
    const std::string_view text = ReadingOf(readings, pattern);
    if (!text.empty())
      residuals[IndexOf(pattern)] = LaneCountOfReading(text, pattern) - computed[IndexOf(pattern)];
  }
  return residuals;
}

std::array<double, 4> ReadingResiduals(const FixRecord& fix) {
  const GeoPosition at{fix.latMinutes, fix.lonMinutes};
  if (const PreparedChain* const chain = PreparedChainOf(fix.chain))
    return ReadingResiduals(*chain, fix, at);
  std::array<double, 4> none;
  none.fill(std::nan(""));
  return none;
}

bool ReadingsAgreeAt(const FixRecord& fix) {
  return Agree(fix.chain, fix, ReadingResiduals(fix));
}

FixSearchResult SearchFix(const PreparedChain& chain, const FixRecord& readings,
                          std::optional<GeoPosition> approximate) {
  const Search search{chain, readings, OffsetsOfReadings(chain, readings)};
  // "0A" has no purple pattern: its purple reading pins nothing down.
  if (readings.pair == Auto && HasPurplePattern(chain.id))
    return WithThreeReadings(search, approximate ? *approximate : *ChainMiddle(chain.id));
  return WithTwoReadings(search, approximate);
}

FixSearchResult SearchFix(const FixRecord& readings, std::optional<GeoPosition> approximate) {
  const PreparedChain* const chain = PreparedChainOf(readings.chain);
  if (!chain)
    return {};
  return SearchFix(*chain, readings, approximate);
}

}  // namespace skerrit
