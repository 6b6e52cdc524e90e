// What the patterns and the pairs of a fix are called: the words of the
// layers and the converter, and the Danish words and names of the dialog,
// the picture and the chart. Texts in UTF-8.
#pragma once

#include <optional>
#include <string_view>

#include "engine/pattern.h"

namespace skerrit {

// The words of one pattern.
struct PatternWords {
  std::string_view word;        // "red", "green", "purple": the layers' and the converter's
  std::string_view danishWord;  // "rød", "grøn", "violet": the dialog's texts
  std::string_view danishName;  // "Rød", "Grøn", "Violet": the picture's station names
};

// The words of a pattern; none for a value that is not a pattern.
std::optional<PatternWords> WordsOf(Pattern pattern);

// "Rød/Grøn", "Rød/Violet", "Grøn/Violet"; the empty text for Auto or any
// other value.
std::string_view PairName(PatternPair pair);

}  // namespace skerrit
