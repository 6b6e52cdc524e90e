/*
 * Computes each chain's stations and baselines from ChainTable on the first valid request, then
 * serves every later one from that array, by pointer or as a copy.
 */
#include "engine/prepared_chain.h"

#include <array>
#include <cstddef>

namespace skerrit {
namespace {

PreparedChain Prepared(ChainId chain) {
  const ChainEntry& entry = ChainTable[chain];
  PreparedChain p;
  p.id = chain;
  p.wavelength[1] = entry.redWavelength;
  p.wavelength[2] = entry.greenWavelength;
  p.wavelength[3] = entry.purpleWavelength;
  for (int i = 0; i < 4; ++i) {
    p.station[i] = detail::PrepareSurfacePoint(entry.stationLat[i], entry.stationLon[i]);
  }
  // Needs the stations prepared above; baseline[0] keeps its 0.
  for (int k = 1; k < 4; ++k) {
    p.baseline[k] = detail::EllipsoidDistance(p.station[0], p.station[k]);
  }
  return p;
}

}  // namespace

const PreparedChain* PreparedChainOf(ChainId chain) {
  if (!IsChainInTable(chain))
    return nullptr;
  // All four are built together, once even if threads arrive at the same time, and listed in
  // ChainId order because the id is the index.
  static const std::array<PreparedChain, 4> kPrepared = {Prepared(Chain7B), Prepared(Chain10B),
                                                         Prepared(Chain0A), Prepared(Chain9B)};
  return &kPrepared[static_cast<std::size_t>(chain)];
}

std::optional<PreparedChain> PrepareChain(ChainId chain) {
  if (const PreparedChain* prepared = PreparedChainOf(chain))
    return *prepared;
  return std::nullopt;
}

}  // namespace skerrit
