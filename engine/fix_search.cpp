#include "engine/fix_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/fix.h"
#include "engine/geo_box.h"
#include "engine/geometry.h"
#include "engine/lane_gradient.h"
#include "engine/lattice_lines.h"
#include "engine/line_walk.h"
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

// What every step of one search shares: the chain, the readings and the
// offsets they stand for, read once.
struct Search {
  const PreparedChain& chain;
  const ReadingSet& readings;
  PatternPair pair;  // as asked: Auto for three readings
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

// The fix solved once more from itself with the pair whose ellipse is
// smallest there, so that the pair named does not depend on where the search
// started. A second round settles a fix that lies where two pairs are about
// as good.
Crossing WithThePairOfTheFix(const Search& search, Crossing fix) {
  for (int round = 0; round < 2; ++round) {
    const PatternPair there = SmallestEllipsePair(search.chain, fix.position);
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
  result.pair = PairFromStart(search.chain, search.pair, start);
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
bool Agree(ChainId chain, const ReadingSet& readings, const std::array<double, 4>& residuals) {
  for (const Pattern pattern : kAllPatterns) {
    if (pattern == Pattern::Purple && !HasPurplePattern(chain))
      continue;
    if (!HasReading(readings, pattern))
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
        const double metres = DistanceMetres(approximate, crossing->position);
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

// Distinct crossings of one pair's two lines, in the order found.
class Crossings {
 public:
  void Add(const Crossing& crossing) {
    for (const Crossing& known : found_)
      if (DistanceMetres(known.position, crossing.position) <= kSameCrossingMetres)
        return;
    found_.push_back(crossing);
  }
  const std::vector<Crossing>& All() const { return found_; }

 private:
  std::vector<Crossing> found_;
};

// How far a walk along the line from the first crossing goes each way,
// metres: through the area of positions, so that every crossing of the two
// lines is found, however far along the line it lies from the first.
constexpr double kWalkThroughTheAreaMetres = 1500000.0;

FixSearchResult WithTwoReadings(const Search& search, std::optional<GeoPosition> approximate) {
  const GeoPosition centre = approximate ? *approximate : *ChainMiddle(search.chain.id);
  const PatternPair asked = search.pair;
  Crossings crossings;
  const std::array<GeoPosition, 9> starts = StartsAround(centre);
  for (std::size_t n = 0; n < starts.size(); ++n) {
    const std::optional<Crossing> crossing =
        n == 0 ? Solved(search, starts[n], asked, kAsSolveFix) : Solved(search, starts[n], asked);
    // An approximate position that leads nowhere says nothing against the
    // crossings the other starts reach: near the master its first steps can
    // run off where the lines fold round the baseline's extension.
    if (crossing)
      crossings.Add(*crossing);
  }
  if (crossings.All().empty())
    return Refused(FixOutcome::NoFix, search, centre);

  const Crossing first = crossings.All().front();
  const std::array<GeoPosition, 9> near_first =
      StartsAround(first.position, kNearStartLatStepMinutes, kNearStartLonStepMinutes);
  for (std::size_t n = 1; n < near_first.size(); ++n)
    if (const std::optional<Crossing> crossing = Solved(search, near_first[n], asked))
      crossings.Add(*crossing);
  const auto [along, across] = PatternsOf(first.pair);
  const auto lanes = [&search](Pattern pattern) {
    const std::optional<double>& count = LanesOf(search.readings, pattern);
    return count ? *count : std::nan("");
  };
  const LineToWalk line{along, lanes(along), across, lanes(across)};
  for (const GeoPosition& start :
       CrossingStartsAlongLine(search.chain, line, first.position, kWalkThroughTheAreaMetres))
    if (const std::optional<Crossing> crossing = Solved(search, start, asked))
      crossings.Add(*crossing);

  if (!approximate) {
    for (const Crossing& crossing : crossings.All())
      if (&crossing != &crossings.All().front() &&
          WithinReach(search.chain, approximate, crossing.position))
        return Refused(FixOutcome::TwoCrossings, search, centre);
    return Found(first);
  }
  // The crossing nearest the approximate position is the fix; the nearest
  // other one within reach of it is named.
  const Crossing* fix = &crossings.All().front();
  for (const Crossing& crossing : crossings.All())
    if (DistanceMetres(centre, crossing.position) < DistanceMetres(centre, fix->position))
      fix = &crossing;
  std::optional<OtherCrossing> other;
  for (const Crossing& crossing : crossings.All()) {
    if (&crossing == fix)
      continue;
    const double metres = DistanceMetres(fix->position, crossing.position);
    if (metres <= kReachMetres && (!other || metres < other->distanceKm * kMetresPerKilometre))
      other = OtherCrossing{crossing.position, metres / kMetresPerKilometre};
  }
  FixSearchResult result = Found(*fix);
  result.other = other;
  for (const Crossing& crossing : crossings.All())
    if (&crossing != fix)
      result.otherCrossings.push_back(crossing.position);
  std::stable_sort(result.otherCrossings.begin(), result.otherCrossings.end(),
                   [centre](GeoPosition a, GeoPosition b) {
                     return DistanceMetres(centre, a) < DistanceMetres(centre, b);
                   });
  return result;
}

}  // namespace

std::array<double, 4> ReadingResiduals(const PreparedChain& chain, const ReadingSet& readings,
                                       GeoPosition at) {
  const std::array<double, 4> computed = LaneCountsAt(chain, at);
  std::array<double, 4> residuals;
  residuals.fill(std::nan(""));
  for (const Pattern pattern : kAllPatterns) {
    if (const std::optional<double>& lanes = LanesOf(readings, pattern))
      residuals[IndexOf(pattern)] = *lanes - computed[IndexOf(pattern)];
  }
  return residuals;
}

std::array<double, 4> ReadingResiduals(const ReadingSet& readings, GeoPosition at) {
  if (const PreparedChain* const chain = PreparedChainOf(readings.chain))
    return ReadingResiduals(*chain, readings, at);
  std::array<double, 4> none;
  none.fill(std::nan(""));
  return none;
}

bool ReadingsAgreeAt(const ReadingSet& readings, GeoPosition at) {
  return Agree(readings.chain, readings, ReadingResiduals(readings, at));
}

FixSearchResult SearchFix(const PreparedChain& chain, const ReadingSet& readings, PatternPair pair,
                          std::optional<GeoPosition> approximate) {
  const Search search{chain, readings, pair, OffsetsOfReadings(chain, readings)};
  // "0A" has no purple pattern: its purple reading pins nothing down.
  if (pair == Auto && HasPurplePattern(chain.id))
    return WithThreeReadings(search, approximate ? *approximate : *ChainMiddle(chain.id));
  return WithTwoReadings(search, approximate);
}

FixSearchResult SearchFix(const ReadingSet& readings, PatternPair pair,
                          std::optional<GeoPosition> approximate) {
  const PreparedChain* const chain = PreparedChainOf(readings.chain);
  if (!chain)
    return {};
  return SearchFix(*chain, readings, pair, approximate);
}

double CrossingStartLogLikelihood(double distanceMetres) {
  // Each density over the near one's at the approximate position, 1 / (2 pi
  // kNearStartMetres^2): the disc's 1 / (pi kFarStartMetres^2) is `disc`.
  const double ratio = kNearStartMetres / kFarStartMetres;
  const double disc = 2.0 * ratio * ratio;
  const double scaled = distanceMetres / kNearStartMetres;
  const double near = std::exp(-0.5 * scaled * scaled);
  return std::log((near + (distanceMetres <= kFarStartMetres ? disc : 0.0)) / (1.0 + disc));
}

bool WithinReach(const PreparedChain& chain, std::optional<GeoPosition> approximate,
                 GeoPosition position) {
  if (approximate)
    return DistanceMetres(*approximate, position) <= kReachMetres;
  const std::optional<LatticeRegion> area = ChainArea(chain.id);
  return area && Contains(*area, position);
}

FixSearchResult ThreeReadingFixFrom(const PreparedChain& chain, const ReadingSet& readings,
                                    GeoPosition start) {
  const Search search{chain, readings, Auto, OffsetsOfReadings(chain, readings)};
  const std::optional<Crossing> crossing =
      Solved(search, start, SmallestEllipsePair(chain, start), kAsSolveFix);
  if (!crossing)
    return Refused(FixOutcome::NoFix, search, start);
  const Crossing fix = WithThePairOfTheFix(search, *crossing);
  FixSearchResult result = Found(fix);
  result.residualLanes =
      ReadingResiduals(chain, readings, fix.position)[IndexOf(PatternLeftOut(fix.pair))];
  return result;
}

std::vector<GeoPosition> CrossingsWithinReach(const PreparedChain& chain,
                                              const ReadingSet& readings, PatternPair pair,
                                              std::optional<GeoPosition> approximate) {
  const Search search{chain, readings, pair, OffsetsOfReadings(chain, readings)};
  const GeoPosition centre = approximate ? *approximate : *ChainMiddle(chain.id);
  Crossings crossings;
  const std::array<GeoPosition, 9> starts = StartsAround(centre);
  for (std::size_t n = 0; n < starts.size(); ++n) {
    const std::optional<Crossing> crossing =
        n == 0 ? Solved(search, starts[n], pair, kAsSolveFix) : Solved(search, starts[n], pair);
    if (crossing && WithinReach(chain, approximate, crossing->position))
      crossings.Add(*crossing);
  }
  std::vector<GeoPosition> positions;
  for (const Crossing& crossing : crossings.All())
    positions.push_back(crossing.position);
  return positions;
}

}  // namespace skerrit
