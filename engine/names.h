// The names the user sees for chains and pattern pairs.
#pragma once

#include <optional>
#include <string_view>

#include "engine/lattice.h"

namespace skerrit {

// "7B", "10B", "0A" or "9B"; the empty text for a value outside the table.
std::string_view ChainName(ChainId chain);

// The chain of a name, compared exactly ("7B"), or none.
std::optional<ChainId> ChainFromName(std::string_view name);

// "Rød/Grøn", "Rød/Violet", "Grøn/Violet" (UTF-8); the empty text for Auto or
// any other value.
std::string_view PairName(PatternPair pair);

}  // namespace skerrit
