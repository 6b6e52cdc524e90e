// One chain of the table made ready for measuring: a plain value that the
// readings, the pair choice, the fix and the fix search take as an argument,
// so that no call depends on what an earlier one left behind.
#pragma once

#include <optional>

#include "engine/chain.h"
#include "engine/pattern.h"
#include "engine/surface_point.h"

namespace skerrit {

// Arrays of four are indexed by station (0 master, 1 red slave, 2 green
// slave, 3 purple slave) or, from 1, by pattern.
struct PreparedChain {
  ChainId id = Chain7B;
  double wavelength[4] = {};  // comparison wavelength of each pattern, metres; 0 for purple on "0A"
  detail::SurfacePoint station[4] = {};  // the stations with their trigonometry
  double baseline[4] = {};  // distance from the master to each slave, metres (index 0 unused)

  double WavelengthOf(Pattern pattern) const { return wavelength[IndexOf(pattern)]; }
  double BaselineOf(Pattern pattern) const { return baseline[IndexOf(pattern)]; }
  const detail::SurfacePoint& SlaveOf(Pattern pattern) const { return station[IndexOf(pattern)]; }
  const detail::SurfacePoint& Master() const { return station[0]; }
};

// The chain prepared; none for a chain outside the table. Each chain is
// prepared once for the whole run and copied from there: cheap, and safe from
// any thread.
std::optional<PreparedChain> PrepareChain(ChainId chain);

// The same chain without the copy, for a caller that calls often: the one
// prepared for the whole run, or null for a chain outside the table.
const PreparedChain* PreparedChainOf(ChainId chain);

}  // namespace skerrit
