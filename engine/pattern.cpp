#include "engine/pattern.h"

namespace skerrit {
namespace {

// Indexed by pattern number; entry 0 is unused.
constexpr PatternConstants kPatterns[4] = {
    {1, 1.0, 0},
    {24, 0.041666666666666664, 0},
    {18, 0.05555555555555555, 30},
    {30, 0.03333333333333333, 50},
};

// A lane reading has three decimals: the last one a zone accepts lies a
// thousandth below the next zone's first.
constexpr double kLastLaneBelowZoneEnd = 0.001;
static_assert(24.0 - kLastLaneBelowZoneEnd == 23.999 && 48.0 - kLastLaneBelowZoneEnd == 47.999 &&
              80.0 - kLastLaneBelowZoneEnd == 79.999);

}  // namespace

const PatternConstants& ConstantsOf(Pattern pattern) {
  return kPatterns[IndexOf(pattern)];
}

std::optional<LaneRange> AcceptedLanes(Pattern pattern) {
  if (!IsPattern(pattern))
    return std::nullopt;
  const PatternConstants& p = ConstantsOf(pattern);
  return LaneRange{static_cast<double>(p.firstLane),
                   static_cast<double>(p.firstLane + p.lanesPerZone) - kLastLaneBelowZoneEnd};
}

std::array<Pattern, 2> PatternsOf(PatternPair pair) {
  switch (pair) {
    case RedPurple:
      return {Pattern::Red, Pattern::Purple};
    case GreenPurple:
      return {Pattern::Green, Pattern::Purple};
    default:
      return {Pattern::Red, Pattern::Green};
  }
}

Pattern PatternLeftOut(PatternPair pair) {
  return pair == RedGreen ? Pattern::Purple : pair == RedPurple ? Pattern::Green : Pattern::Red;
}

}  // namespace skerrit
