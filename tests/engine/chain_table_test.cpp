/*
 * Checks the chain table and its name lookups. LoadChain writes three wavelengths to its arguments
 * and the stations to one shared state, read back through CurrentLatticeState.
 */
#include <gtest/gtest.h>

#include "engine/lattice.h"
#include "engine/names.h"

namespace skerrit {
namespace {

TEST(LoadChain, ZeroADeliversNoPurpleAndRepeatsTheGreenSlave) {
  double red = 0, green = 0, purple = 0;
  LoadChain(Chain0A, red, green, purple);
  EXPECT_EQ(red, 890.7551);
  EXPECT_EQ(green, 1187.6734);
  EXPECT_EQ(purple, 0.0);
  const LatticeState& state = CurrentLatticeState();
  EXPECT_EQ(state.stationLat[3], 0.9668280486061055);
  EXPECT_EQ(state.stationLon[3], 0.2475375746788015);
  // Index 3 is the purple station, index 2 the green.
  EXPECT_EQ(state.stationLat[3], state.stationLat[2]);
}

TEST(LoadChain, ReplacesEveryStationAndIgnoresUnknownChains) {
  double red = 0, green = 0, purple = 0;
  // Loaded first so that any station 9B failed to overwrite would show.
  LoadChain(Chain7B, red, green, purple);
  LoadChain(Chain9B, red, green, purple);
  const LatticeState& state = CurrentLatticeState();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(state.stationLat[i], ChainTable[Chain9B].stationLat[i]);
    EXPECT_EQ(state.stationLon[i], ChainTable[Chain9B].stationLon[i]);
  }
  EXPECT_EQ(purple, 698.7867);

  // Fresh zeros show that an unknown id writes no wavelength; `state`, a reference, shows the
  // stations kept.
  double r = 0, g = 0, p = 0;
  LoadChain(static_cast<ChainId>(7), r, g, p);
  EXPECT_EQ(r + g + p, 0.0);
  EXPECT_EQ(state.stationLat[0], ChainTable[Chain9B].stationLat[0]);
}

TEST(ChainTable, ZonesOfAllPatternsCoverTheSameStretch) {
  for (const ChainEntry& chain : ChainTable) {
    // A zone is 24 red, 18 green or 30 purple lanes: on 0A 21378.1224 against 21378.1212, 0.0012
    // apart.
    EXPECT_NEAR(24 * chain.redWavelength, 18 * chain.greenWavelength, 0.002);
    if (chain.purpleWavelength != 0) {
      EXPECT_NEAR(24 * chain.redWavelength, 30 * chain.purpleWavelength, 0.002);
    }
  }
}

TEST(Names, ChainsAndPairs) {
  EXPECT_EQ(ChainName(Chain10B), "10B");
  EXPECT_EQ(ChainFromName("0A"), Chain0A);
  // Matching is case-sensitive and takes no partial name.
  EXPECT_EQ(ChainFromName("0a"), std::nullopt);
  EXPECT_EQ(ChainFromName("7"), std::nullopt);
  EXPECT_EQ(PairName(RedGreen), "Rød/Grøn");
  EXPECT_EQ(PairName(GreenPurple), "Grøn/Violet");
  EXPECT_EQ(PairName(Auto), "");
}

}  // namespace
}  // namespace skerrit
