/*
 * Chooses one of two searches by the record's pair set and chain; both run the solver from the
 * same nine starts. With three readings, the first solution that agrees with the readings ends the
 * search. With two, the starts are run until a second crossing turns up or none is left. Attempts
 * work on copies, so the caller's record changes only when a fix is accepted.
 */
#include "cli/fix_without_position.h"

#include <cmath>
#include <optional>
#include <vector>

#include "cli/crossing_check.h"

namespace skerrit::cli {
namespace {

// 180 * 60 / pi, since 180 degrees are pi radians.
constexpr double kMinutesPerRadian = 3437.74677078494;

struct Start {
  double latMinutes;
  double lonMinutes;
};

// The middle comes first, as the three-reading search takes the first start that succeeds; the
// loops skip 0/0 so as not to repeat it.
std::vector<Start> Starts(ChainId chain) {
  double lat = 0.0;
  double lon = 0.0;
  ChainMiddle(chain, lat, lon);
  std::vector<Start> starts = {{lat, lon}};
  for (const double north : {0.0, 1.0, -1.0}) {
    for (const double east : {0.0, 1.0, -1.0}) {
      if (north != 0.0 || east != 0.0)
        starts.push_back({lat + north * kStartLatStepMinutes, lon + east * kStartLonStepMinutes});
    }
  }
  return starts;
}

std::optional<FixRecord> Solved(const FixRecord& request, const Start& start, PatternPair pair) {
  FixRecord attempt = request;
  attempt.latMinutes = start.latMinutes;
  attempt.lonMinutes = start.lonMinutes;
  attempt.pair = pair;
  if (SolveFix(attempt) == 0)
    return std::nullopt;
  return attempt;
}

bool SameCrossing(const FixRecord& a, const FixRecord& b) {
  return std::fabs(a.latMinutes - b.latMinutes) <= kSameCrossingMinutes &&
         std::fabs(a.lonMinutes - b.lonMinutes) <= kSameCrossingMinutes;
}

FixSearch WithThreeReadings(FixRecord& record) {
  for (const Start& start : Starts(record.chain)) {
    // The fixed pairs are a fallback for a start from which Auto fails.
    for (const PatternPair pair : {Auto, RedGreen, RedPurple, GreenPurple}) {
      const std::optional<FixRecord> fix = Solved(record, start, pair);
      if (!fix || !FixAgreesWithReadings(*fix))
        continue;
      record = *fix;
      // The check above left the chain loaded. Only when the geometry at the
      // fix asks for another pair does a second solve from there change it.
      if (ChoosePair(fix->latMinutes / kMinutesPerRadian, fix->lonMinutes / kMinutesPerRadian) !=
          fix->pair) {
        // If this second solve fails or disagrees with the readings, the first fix stands.
        const std::optional<FixRecord> better =
            Solved(record, {fix->latMinutes, fix->lonMinutes}, Auto);
        if (better && FixAgreesWithReadings(*better))
          record = *better;
      }
      return FixSearch::Found;
    }
  }
  return FixSearch::NotFound;
}

FixSearch WithTwoReadings(FixRecord& record) {
  std::optional<FixRecord> found;
  for (const Start& start : Starts(record.chain)) {
    const std::optional<FixRecord> fix = Solved(record, start, record.pair);
    if (!fix)
      continue;
    // Later fixes are compared with the first one found, and one that differs ends the search with
    // the record untouched.
    if (!found)
      found = fix;
    else if (!SameCrossing(*found, *fix))
      return FixSearch::Ambiguous;
  }
  if (!found)
    return FixSearch::NotFound;
  record = *found;
  return FixSearch::Found;
}

}  // namespace

// A plain mean of the table's coordinates, which are in radians.
void ChainMiddle(ChainId chain, double& latMinutes, double& lonMinutes) {
  const ChainEntry& entry = ChainTable[chain];
  double lat = 0.0;
  double lon = 0.0;
  for (int i = 0; i < 4; ++i) {
    lat += entry.stationLat[i];
    lon += entry.stationLon[i];
  }
  latMinutes = lat / 4.0 * kMinutesPerRadian;
  lonMinutes = lon / 4.0 * kMinutesPerRadian;
}

FixSearch FixWithoutPosition(FixRecord& record) {
  // "0A" has no purple pattern: its purple reading pins nothing down.
  const bool threeReadings = record.pair == Auto && record.chain != Chain0A;
  return threeReadings ? WithThreeReadings(record) : WithTwoReadings(record);
}

}  // namespace skerrit::cli
