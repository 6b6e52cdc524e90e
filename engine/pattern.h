// The three hyperbolic patterns of a chain and the pairs crossed for a fix:
// their identifiers and the constants of their zones and lanes. What they
// are called is text/pattern_words.h's, the colours they are drawn in
// palette/pattern_colours.h's.
//
// A pattern is formed by the master and one slave; its number is the slave's
// station index (1 red, 2 green, 3 purple), so arrays of four indexed by
// pattern leave entry 0 (the master) unused. Lane numbers are lanes since the
// start of a zone plus the pattern's first lane number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace skerrit {

enum class Pattern : std::int32_t { Red = 1, Green = 2, Purple = 3 };

inline constexpr std::array<Pattern, 3> kAllPatterns = {Pattern::Red, Pattern::Green,
                                                        Pattern::Purple};

// The pattern's number, which is also its slave's station index: an index into
// arrays of four.
inline constexpr std::size_t IndexOf(Pattern pattern) {
  return static_cast<std::size_t>(pattern);
}

// True for Red, Green and Purple; false for any other value a cast made.
inline constexpr bool IsPattern(Pattern pattern) {
  return pattern == Pattern::Red || pattern == Pattern::Green || pattern == Pattern::Purple;
}

// The two patterns crossed for a fix. Each pair leaves one pattern out:
// RedGreen the purple, RedPurple the green, GreenPurple the red. Auto asks
// SolveFix to choose the pair by geometry at the approximate position.
enum PatternPair : std::int32_t { RedGreen = 0, RedPurple = 1, GreenPurple = 2, Auto = 3 };

inline constexpr std::array<PatternPair, 3> kFixPairs = {RedGreen, RedPurple, GreenPurple};

// True for the three pairs of a fix; false for Auto and any other value.
inline constexpr bool IsFixPair(PatternPair pair) {
  return pair == RedGreen || pair == RedPurple || pair == GreenPurple;
}

// The zones and lanes of one pattern.
struct PatternConstants {
  int lanesPerZone;       // L: 24 red, 18 green, 30 purple
  double laneReciprocal;  // the double nearest 1 / L
  int firstLane;          // F: lane number at the start of a zone
};

// The constants of a pattern; the pattern must be Red, Green or Purple.
const PatternConstants& ConstantsOf(Pattern pattern);

// The lane numbers that a typed reading of a pattern may hold, bounds
// included: from the first lane of a zone to a thousandth below its end (red
// 0 to 23.999, green 30 to 47.999, purple 50 to 79.999). None for a value that
// is not a pattern.
struct LaneRange {
  double lowest;
  double highest;
};
std::optional<LaneRange> AcceptedLanes(Pattern pattern);

// The two patterns that a pair of a fix crosses, in pattern order; the pair
// must be RedGreen, RedPurple or GreenPurple.
std::array<Pattern, 2> PatternsOf(PatternPair pair);

// The pattern that a pair of a fix leaves out: purple, green or red.
Pattern PatternLeftOut(PatternPair pair);

}  // namespace skerrit
