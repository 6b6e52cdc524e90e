// The engine's one working state, shared by its entries inside engine/.
#pragma once

#include "engine/lattice.h"
#include "engine/surface_point.h"

namespace skerrit::detail {

// The module-level state that LoadChain, ComputeReadings, SolveFix and
// FixCorrection work on. Not for use outside the engine.
LatticeState& EngineState();

// The stations of the loaded chain, prepared for measuring; LoadChain sets
// them with the state's stations.
SurfacePoint (&PreparedStations())[4];

// The stations of one chain of the table, prepared for measuring once for the
// whole run, and its baselines: the distance from the master to each slave,
// metres (index 0 unused).
struct PreparedChain {
  SurfacePoint station[4];
  double baseline[4];
};
const PreparedChain& PreparedChainOf(ChainId chain);

// ChoosePair among the given stations, so that a caller need not load them.
PatternPair ChoosePair(const SurfacePoint (&station)[4], double lat, double lon);

// The state's current position, prepared for measuring; prepared afresh
// whenever the position has moved.
const SurfacePoint& PreparedPosition();

// Minutes of arc to radians and back, with the factors the engine has always
// used (they differ slightly from pi/180 and 60 * 180/pi).
inline double MinutesToRadians(double minutes) {
  return minutes * 0.016666666666666666 * 0.017453292519943;
}
inline double RadiansToMinutes(double radians) {
  return radians * 3437.74677078494;
}

}  // namespace skerrit::detail
