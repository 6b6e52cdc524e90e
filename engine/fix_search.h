// The fix of a set of readings that the program can stand behind: with three
// readings a position that all three agree with, with two the crossing that
// the approximate position leads to and, when the lines cross once more
// nearby, that other crossing too.
//
// Positions are in minutes of arc (latitude north, longitude east); readings
// are lane counts (engine/reading_set.h). Every function is pure: the chain is
// an argument or the readings'.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/pattern.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"
#include "engine/reading_set.h"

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
// and east or west, minutes of arc. Near the master, where a pattern's lines
// fold round the baseline's extension, two lines can cross twice within a
// few kilometres, closer than a walk along one of them tells apart; starts a
// few minutes around the first crossing find the second.
inline constexpr double kNearStartLatStepMinutes = 5.0;
inline constexpr double kNearStartLonStepMinutes = 10.0;

// Two crossings closer than this are one, metres.
inline constexpr double kSameCrossingMetres = 1000.0;

// Within reach, metres: a crossing this near the approximate position may be
// the mark, and so may another crossing this near the fix. Without an
// approximate position, anywhere in the chain's area is within reach.
inline constexpr double kReachMetres = 100000.0;

// Whether `position` is within reach of `approximate` (kReachMetres), or,
// without one, inside the chain's area.
bool WithinReach(const PreparedChain& chain, std::optional<GeoPosition> approximate,
                 GeoPosition position);

// Typed minus computed lanes of each reading of `readings` at `at`, indexed
// by pattern (1 red, 2 green, 3 purple; 0 unused); the readings' chain is not
// read. Lanes are counted from the start of the pattern, so readings either
// side of a zone's end compare by their distance. NaN for a pattern not read
// and for the purple one of "0A".
std::array<double, 4> ReadingResiduals(const PreparedChain& chain, const ReadingSet& readings,
                                       GeoPosition at);

// The same on the readings' chain; NaN for every reading on a chain outside
// the table.
std::array<double, 4> ReadingResiduals(const ReadingSet& readings, GeoPosition at);

// True when every reading of `readings` (the purple one only on a chain with
// a purple pattern) agrees within kAgreeingLanes with the readings at `at`. A
// pattern not read has nothing to disagree with; on a chain outside the table
// every reading disagrees.
bool ReadingsAgreeAt(const ReadingSet& readings, GeoPosition at);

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
  // more than kSameCrossingMetres from the fix and at most kReachMetres from
  // it.
  std::optional<OtherCrossing> other;
  // Two readings from an approximate position: every other crossing of the
  // two lines that the search found, however far, nearest the approximate
  // position first.
  std::vector<GeoPosition> otherCrossings;
};

// Where two readings' lines cross more than once, the approximate position
// alone tells which crossing is the mark. A start is typed near the mark, or
// from far off (a reckoned position, yesterday's), and then the mark may lie
// anywhere within about kFarStartMetres of it. The log of the density of the
// mark's place at `distanceMetres` from the approximate position, one kind of
// start as likely as the other: half a normal density of kNearStartMetres
// (each axis), half even over the disc of kFarStartMetres; 0 at the
// approximate position. Measured on the synthetic logbook, whose near starts
// lie within 5' of the mark on each axis and its far ones 30' to 90' (55 to
// 167 km) off (docs/performance.md, "Two readings, more than one
// crossing"): 5 km for a near start named another crossing to check in 1.6
// to 11 % of the clean rows of two readings from near starts, 2 and 3 km in
// up to 34 and 11 %, the broad density that slips are weighed by
// (StartLogLikelihood, engine/slip_search.h) in 20 %.
inline constexpr double kNearStartMetres = 5000.0;
inline constexpr double kFarStartMetres = 170000.0;
double CrossingStartLogLikelihood(double distanceMetres);

// Finds the fix of `readings` crossed from `pair` (the pair that the present
// readings ask for, PairForReadings: Auto for three) on `chain` from
// `approximate`, or, without one, from the middle of the chain. The readings'
// own chain is not read.
//
// Three readings (on a chain with a purple pattern): first SolveFix from the
// approximate position with the pair chosen there; when the reading left out
// does not agree at that fix, every pair from the approximate position and
// the eight starts around it, and the agreeing crossing nearest the
// approximate position. A fix is then crossed from the pair with the
// smallest error ellipse at it (SmallestEllipsePair), solved once more from
// itself when that differs from the pair used.
//
// Two readings: the crossings that SolveFix reaches from the approximate
// position, from the eight starts around it, from the eight near starts
// around the first crossing and from a walk along the first reading's line
// (CrossingStartsAlongLine) from the first crossing through the area of
// positions; the first crossing is the approximate position's or, where the
// steps from it do not settle, the first that a start around it reaches.
// Where the pair crosses as the coverage asks, a mark up to 80 km from the
// approximate position is so found from it in any direction. The fix is the
// crossing nearest the approximate position, and the other crossing the
// nearest of the rest within kReachMetres of the fix; every other crossing
// found is listed (otherCrossings). Without an approximate position the same
// is sought around the middle of the chain, the walk goes through the whole
// chain's area, and a second crossing within reach refuses the fix
// (TwoCrossings).
FixSearchResult SearchFix(const PreparedChain& chain, const ReadingSet& readings, PatternPair pair,
                          std::optional<GeoPosition> approximate);

// The same on the readings' chain; NoFix for a chain outside the table.
FixSearchResult SearchFix(const ReadingSet& readings, PatternPair pair,
                          std::optional<GeoPosition> approximate);

// The fix of three readings solved from `start` alone, crossed from the pair
// with the smallest ellipse there (as SearchFix crosses a fix), with the
// residual of the reading left out; NoFix where it does not settle. The
// readings' agreement is not tested.
FixSearchResult ThreeReadingFixFrom(const PreparedChain& chain, const ReadingSet& readings,
                                    GeoPosition start);

// The distinct crossings of `pair`'s two lines of `readings` within reach
// (WithinReach): solved from the approximate position, or without one from
// the middle of the chain, and from the eight starts around it.
std::vector<GeoPosition> CrossingsWithinReach(const PreparedChain& chain,
                                              const ReadingSet& readings, PatternPair pair,
                                              std::optional<GeoPosition> approximate);

}  // namespace skerrit
