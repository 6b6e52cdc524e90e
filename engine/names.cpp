/*
 * Turns chain and pair values into display texts and a chain's text back into its value, with the
 * value itself as the table index.
 */
#include "engine/names.h"

namespace skerrit {
namespace {

// Must keep the order of the ChainId values, because ChainFromName casts the index it finds
// straight to one.
constexpr std::string_view kChainNames[4] = {"7B", "10B", "0A", "9B"};
constexpr std::string_view kPairNames[3] = {"Rød/Grøn", "Rød/Violet", "Grøn/Violet"};

}  // namespace

std::string_view ChainName(ChainId chain) {
  if (chain < Chain7B || chain > Chain9B)
    return {};
  return kChainNames[chain];
}

std::optional<ChainId> ChainFromName(std::string_view name) {
  for (int i = 0; i < 4; ++i) {
    if (kChainNames[i] == name)
      return static_cast<ChainId>(i);
  }
  return std::nullopt;
}

std::string_view PairName(PatternPair pair) {
  if (pair < RedGreen || pair > GreenPurple)
    return {};
  return kPairNames[pair];
}

}  // namespace skerrit
