// The fix of two readings: from an approximate position, repeated linearised
// corrections towards the crossing of the two patterns' hyperbolae.
//
// Positions are minutes of arc (GeoPosition); path differences and distances
// are metres. Every function is pure: the chain is an argument.
#pragma once

#include <optional>

#include "engine/position.h"
#include "engine/prepared_chain.h"
#include "engine/reading_set.h"

namespace skerrit {

// Steps taken at the most before a fix is given up. A start a few minutes of
// arc from the fix settles in 2 to 7 steps, one 30 to 60 minutes off mostly
// in up to 14; weak crossings near a station or a baseline's extension take
// more, or never settle.
constexpr int kMaxFixSteps = 20;

// A fix has settled when both corrections of a step, latitude and longitude,
// are at most this, arc-seconds (the longitude's in degrees of longitude).
inline constexpr double kSettledArcSeconds = 0.1;

// The path difference (master minus slave distance, metres) that each reading
// stands for, indexed by pattern number (entry 0 unused).
struct ReadingOffsets {
  double offset[4] = {};
  double Of(Pattern pattern) const { return offset[IndexOf(pattern)]; }
};

// The path difference that `lanes` lanes since the start of `pattern` stand
// for on `chain`, metres: the count split into its zone and the lanes within
// it, ((lanes within the zone) × (1 / lanes per zone) + zone) × wavelength ×
// lanes per zone − baseline, the arithmetic of a reading text's zone and lane
// number. The zone is the count over the lanes per zone, truncated toward
// zero.
double HyperbolicOffset(const PreparedChain& chain, Pattern pattern, double lanes);

// The offsets of the readings of `readings` (its chain is not read: `chain`
// is the chain). A pattern not read stands for the offset of no lanes; a fix
// reads only the two of its pair.
ReadingOffsets OffsetsOfReadings(const PreparedChain& chain, const ReadingSet& readings);

// The pair that a fix from `start` crosses when `asked` is asked for: `asked`
// itself, or for Auto the one ChoosePair gives at `start` (RedGreen on "0A").
PatternPair PairFromStart(const PreparedChain& chain, PatternPair asked, GeoPosition start);

enum class FixSearchMode {
  // Up to kMaxFixSteps steps, wherever they lead.
  UpToTheStepBound,
  // Also gives up as soon as a step leaves the area of positions. A search
  // from many starts uses it: a start that has run out of the area nearly
  // never comes back to settle, so following it to the step bound is time
  // spent for nothing.
  WhileInTheArea,
};

// The fix of `offsets` crossed from `pair` (RedGreen, RedPurple or
// GreenPurple), solved from `start`. None when a step has no finite
// correction, when no step settles within kMaxFixSteps, for a fix outside the
// area of positions, for Auto or any other value of `pair`, and for a purple
// pair on a chain without a purple pattern.
std::optional<GeoPosition> SolveFix(const PreparedChain& chain, const ReadingOffsets& offsets,
                                    GeoPosition start, PatternPair pair,
                                    FixSearchMode mode = FixSearchMode::UpToTheStepBound);

}  // namespace skerrit
