/*
 * Keeps the chains' constants and the engine's one shared state, and fills the second from the
 * first. LoadChain copies a chain's stations into the state along with their prepared forms, which
 * are worked out once for the whole table. The position is prepared on demand from the latitude
 * and longitude in the state, so those must be set before PreparedPosition is called.
 */
#include <array>
#include <cstddef>

#include "engine/lattice.h"
#include "engine/lattice_state.h"

namespace skerrit {

// Stations on the International (1924) ellipsoid, geodetic radians; each value
// is the shortest decimal of the stored double. In every chain 24 red, 18 green
// and 30 purple wavelengths agree to within 2 mm: one zone covers the same
// stretch of every baseline.
const ChainEntry ChainTable[4] = {
    // "7B"
    {876.9695,
     1169.2926,
     701.5756,
     {0.9764151421873103, 0.9591889868162218, 0.9603134605653797, 1.0026727952428283},
     {0.18467745774509992, 0.2175313418530936, 0.15185091771049716, 0.17541155361548122}},
    // "10B"
    {872.0896,
     1162.7862,
     697.6717,
     {1.021399111720554, 1.0274912812130783, 1.0033412092224523, 1.0359934589326216},
     {0.19712548456419815, 0.16767576916911042, 0.2086360775887577, 0.21257218251509882}},
    // "0A": no purple pattern; station 3 repeats the green slave.
    {890.7551,
     1187.6734,
     0.0,
     {0.9851446001727068, 0.9953075057994123, 0.9668280486061055, 0.9668280486061055},
     {0.27325863847309867, 0.31841447581377424, 0.2475375746788015, 0.2475375746788015}},
    // "9B"
    {873.4834,
     1164.6446,
     698.7867,
     {0.9285752310578335, 0.9602564476400341, 0.9178981793587584, 0.9300046068459977},
     {0.12392123748623933, 0.15173902290682256, 0.08254980803463852, 0.16167983538621195}},
};

namespace detail {

LatticeState& EngineState() {
  static LatticeState state;
  return state;
}

// Goes with the station coordinates in EngineState: LoadChain writes both in one loop, and code
// that changes one must change the other to keep them in step.
SurfacePoint (&PreparedStations())[4] {
  static SurfacePoint stations[4] = {};
  return stations;
}

// The index is not checked here, so `chain` must be 0 to 3; LoadChain tests it first.
const PreparedChain& PreparedChainOf(ChainId chain) {
  static const auto chains = [] {
    std::array<PreparedChain, 4> prepared = {};
    for (std::size_t c = 0; c < prepared.size(); ++c) {
      PreparedChain& p = prepared[c];
      for (int i = 0; i < 4; ++i) {
        p.station[i] =
            PrepareSurfacePoint(ChainTable[c].stationLat[i], ChainTable[c].stationLon[i]);
      }
      // Baselines run from the master, station 0, to each slave. On "0A" station 3 repeats station
      // 2, so baselines 2 and 3 are equal.
      for (int k = 1; k < 4; ++k) {
        p.baseline[k] = EllipsoidDistance(p.station[0], p.station[k]);
      }
    }
    return prepared;
  }();
  return chains[static_cast<std::size_t>(chain)];
}

const SurfacePoint& PreparedPosition() {
  static SurfacePoint position = PrepareSurfacePoint(0.0, 0.0);
  const LatticeState& state = EngineState();
  // Exact comparison, so the smallest move prepares the point anew; references returned earlier
  // then show the new position too.
  if (position.lat != state.posLat || position.lon != state.posLon) {
    position = PrepareSurfacePoint(state.posLat, state.posLon);
  }
  return position;
}

}  // namespace detail

const LatticeState& CurrentLatticeState() {
  return detail::EngineState();
}

// A chain outside the table changes nothing, and "0A" leaves the caller's `purple` as it was.
void LoadChain(ChainId chain, double& red, double& green, double& purple) {
  if (chain < Chain7B || chain > Chain9B)
    return;
  const ChainEntry& entry = ChainTable[chain];
  LatticeState& state = detail::EngineState();
  const detail::PreparedChain& prepared = detail::PreparedChainOf(chain);
  for (int i = 0; i < 4; ++i) {
    state.stationLat[i] = entry.stationLat[i];
    state.stationLon[i] = entry.stationLon[i];
    detail::PreparedStations()[i] = prepared.station[i];
  }
  red = entry.redWavelength;
  green = entry.greenWavelength;
  if (chain != Chain0A)
    purple = entry.purpleWavelength;
}

}  // namespace skerrit
