/*
 * Looks words up in fixed tables after checking the key, so a value outside them gives no words or
 * an empty name instead of an index past the end. The views point at string literals, so they stay
 * valid after the returned optional is gone.
 */
#include "text/pattern_words.h"

namespace skerrit {
namespace {

// Indexed by pattern number; entry 0 is unused.
constexpr PatternWords kWords[4] = {
    {},
    {"red", "rød", "Rød"},
    {"green", "grøn", "Grøn"},
    {"purple", "violet", "Violet"},
};

// Indexed by the pair's own value, so the order here must follow the values of PatternPair.
constexpr std::string_view kPairNames[3] = {"Rød/Grøn", "Rød/Violet", "Grøn/Violet"};

}  // namespace

std::optional<PatternWords> WordsOf(Pattern pattern) {
  if (!IsPattern(pattern))
    return std::nullopt;
  return kWords[IndexOf(pattern)];
}

std::string_view PairName(PatternPair pair) {
  if (!IsFixPair(pair))
    return {};
  return kPairNames[pair];
}

}  // namespace skerrit
