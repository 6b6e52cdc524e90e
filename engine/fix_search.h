// The fix of a set of readings that the program can stand behind: with three
// readings a position that all three agree with, with two the crossing that
// the approximate position leads to and, when the lines cross once more
// nearby, that other crossing too.
//
// Positions are in minutes of arc (latitude north, longitude east), as the
// FixRecord carries them. Every function is pure: the chain is an argument or
// the record's.
#pragma once

#include <array>
#include <optional>

#include "engine/fix_record.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"

namespace skerrit {

// Readings that differ by no more than this agree, lanes: far more than three
// decimals of a reading or an everyday reading error explain, and far less
// than the difference at another crossing of two of the lines.
inline constexpr double kAgreeingLanes = 0.5;

// Around the approximate position, the other starts of a search lie this far
// north or south and east or west, minutes of arc: eight starts and the
// approximate position itself.
inline constexpr double kStartLatStepMinutes = 30.0;
inline constexpr double kStartLonStepMinutes = 60.0;

// Around a fix of two readings, eight more starts this far north or south
// and east or west, minutes of arc. Where two lines cross at a flat angle
// they often cross again a few tens of kilometres along, and the other
// crossing draws a start to itself from only a few minutes around it: the
// starts farther out can all lead to the one crossing.
inline constexpr double kNearStartLatStepMinutes = 5.0;
inline constexpr double kNearStartLonStepMinutes = 10.0;

// Two crossings closer than this are one, metres.
inline constexpr double kSameCrossingMetres = 1000.0;

// Another crossing farther than this from the fix is not mentioned, metres,
// unless it lies nearer the approximate position than the fix.
inline constexpr double kOtherCrossingReachMetres = 100000.0;

// Typed minus computed lanes of each reading of `readings` at `at`, indexed
// by pattern (1 red, 2 green, 3 purple; 0 unused); the record's chain and
// position are not read. Lanes are counted from the start of the pattern, so
// readings either side of a zone's end compare by their distance. NaN for an
// empty or unreadable reading and for the purple one of "0A".
std::array<double, 4> ReadingResiduals(const PreparedChain& chain, const FixRecord& readings,
                                       GeoPosition at);

// The same for the record's chain at the record's position; NaN for every
// reading on a chain outside the table.
std::array<double, 4> ReadingResiduals(const FixRecord& fix);

// True when every reading given in `fix` (the purple one only on a chain with
// a purple pattern) agrees within kAgreeingLanes with the readings at its
// position. An empty reading has nothing to disagree with; on a chain outside
// the table every other reading disagrees.
bool ReadingsAgreeAt(const FixRecord& fix);

enum class FixOutcome {
  Found,
  NoFix,             // no start settled on a crossing
  ReadingsDisagree,  // three readings, and no crossing that all three agree with
  TwoCrossings,      // two readings, no approximate position, and two crossings within reach
};

struct OtherCrossing {
  GeoPosition position;
  double distanceKm;  // from the fix, kilometres
};

struct FixSearchResult {
  FixOutcome outcome = FixOutcome::NoFix;
  GeoPosition fix;  // Found: the fix
  // Found: the pair the fix was crossed from. Refused: the pair first tried
  // from the approximate position, as SolveFix takes it there.
  PatternPair pair = RedGreen;
  // Three readings: the reading left out of the pair, typed minus computed
  // at the fix, lanes.
  std::optional<double> residualLanes;
  // Two readings: the nearest other crossing of the same two lines that is
  // more than kSameCrossingMetres from the fix and either at most
  // kOtherCrossingReachMetres from it or nearer the approximate position.
  std::optional<OtherCrossing> other;
};

// Finds the fix of `readings` (reading texts and the pair that the present
// readings ask for: Auto for three) on `chain` from `approximate`, or,
// without one, from the middle of the chain. The record's own chain and
// position are not read.
//
// Three readings (on a chain with a purple pattern): first SolveFix from the
// approximate position with the pair chosen there; when the reading left out
// does not agree at that fix, every pair from the approximate position and
// the eight starts around it, and the agreeing crossing nearest the
// approximate position. The pair of a fix is the one ChoosePair gives at it:
// when it differs from the pair used, the fix is solved once more from itself
// with that pair.
//
// Two readings: SolveFix from the approximate position, and the other
// crossing sought from the eight starts around it and the eight near starts
// around the fix. Without an approximate position the nine starts around the
// middle are tried alike, then the near starts around the first crossing,
// and a second crossing among them refuses the fix (TwoCrossings).
FixSearchResult SearchFix(const PreparedChain& chain, const FixRecord& readings,
                          std::optional<GeoPosition> approximate);

// The same on the record's chain; NoFix for a chain outside the table.
FixSearchResult SearchFix(const FixRecord& readings, std::optional<GeoPosition> approximate);

}  // namespace skerrit
