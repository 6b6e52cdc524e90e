// The constants of the three patterns, shared by the readings of a position and
// the fix from readings.
#pragma once

namespace skerrit::detail {

struct PatternConstants {
  int lanesPerZone;       // L: 24 red, 18 green, 30 purple
  double laneReciprocal;  // the double nearest 1 / L
  int firstLane;          // F: lane number at the start of a zone
};

// Indexed by pattern number (1 red, 2 green, 3 purple); entry 0 is unused.
inline constexpr PatternConstants kPatterns[4] = {
    {1, 1.0, 0},
    {24, 0.041666666666666664, 0},
    {18, 0.05555555555555555, 30},
    {30, 0.03333333333333333, 50},
};

}  // namespace skerrit::detail
