/*
 * Checks the chain table and the functions that look chains up in it. LoadChain and
 * ComputeReadings leave a chain loaded that a later ChoosePair uses, while PrepareChain returns a
 * chain of its own, so the tests compare the two to see which stations are in use. The order of
 * calls matters: a known chain is loaded first so that a refused one could be caught using its
 * stations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>

#include "engine/calculation.h"
#include "engine/chain.h"
#include "engine/error_ellipse.h"
#include "engine/fix_search.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"
#include "engine/units.h"
#include "record/lattice.h"
#include "text/reading_text.h"

namespace skerrit {
namespace {

TEST(LoadChain, ZeroADeliversNoPurpleAndRepeatsTheGreenSlave) {
  double red = 0, green = 0, purple = 0;
  LoadChain(Chain0A, red, green, purple);
  EXPECT_EQ(red, 890.7551);
  EXPECT_EQ(green, 1187.6734);
  EXPECT_EQ(purple, 0.0);
  const PreparedChain chain = *PrepareChain(Chain0A);
  EXPECT_EQ(chain.station[3].lat, 0.9668280486061055);
  EXPECT_EQ(chain.station[3].lon, 0.2475375746788015);
  // Station 0 is the master and 1 to 3 are the red, green and purple slaves, so purple here stands
  // where green does.
  EXPECT_EQ(chain.station[3].lat, chain.station[2].lat);
  EXPECT_EQ(chain.WavelengthOf(Pattern::Purple), 0.0);
}

// The pair chosen among the loaded stations names the chain loaded last; a
// chain outside the table leaves none loaded, not the one before.
TEST(LoadChain, ReplacesEveryStationAndRefusesUnknownChains) {
  const double lat = MinutesToRadians(3360.0), lon = MinutesToRadians(500.0);
  double red = 0, green = 0, purple = 0;
  LoadChain(Chain7B, red, green, purple);
  LoadChain(Chain9B, red, green, purple);
  EXPECT_EQ(purple, 698.7867);
  // Here "7B" and "9B" choose different pairs.
  ASSERT_NE(ChoosePairAtRadians(*PrepareChain(Chain7B), lat, lon),
            ChoosePairAtRadians(*PrepareChain(Chain9B), lat, lon));
  EXPECT_EQ(ChoosePair(lat, lon), ChoosePairAtRadians(*PrepareChain(Chain9B), lat, lon));
  // RedGreen is also the answer when no chain is loaded. Had "9B" chosen it here, the last check
  // of this test could not tell an emptied chain from a kept one.
  ASSERT_NE(ChoosePair(lat, lon), RedGreen);

  const PreparedChain nine_b = *PrepareChain(Chain9B);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(nine_b.station[i].lat, ChainTable[Chain9B].stationLat[i]);
    EXPECT_EQ(nine_b.station[i].lon, ChainTable[Chain9B].stationLon[i]);
  }

  // Fresh variables are needed, as red, green and purple still hold the wavelengths of "9B".
  double r = 0, g = 0, p = 0;
  LoadChain(static_cast<ChainId>(7), r, g, p);
  EXPECT_EQ(r + g + p, 0.0);
  EXPECT_FALSE(PrepareChain(static_cast<ChainId>(7)));
  EXPECT_EQ(ChoosePair(lat, lon), RedGreen);
}

TEST(ChainTable, ZonesOfAllPatternsCoverTheSameStretch) {
  for (const ChainEntry& chain : ChainTable) {
    // A zone has 24 red, 18 green or 30 purple lanes. On "0A", 24 * 890.7551 = 21378.1224 and 18 *
    // 1187.6734 = 21378.1212, which differ by 0.0012; the table's rounded wavelengths need this
    // tolerance.
    EXPECT_NEAR(24 * chain.redWavelength, 18 * chain.greenWavelength, 0.002);
    // A chain without purple has wavelength 0 and would fail the comparison.
    if (chain.purpleWavelength != 0) {
      EXPECT_NEAR(24 * chain.redWavelength, 30 * chain.purpleWavelength, 0.002);
    }
  }
}

TEST(Names, Chains) {
  EXPECT_EQ(ChainName(Chain10B), "10B");
  EXPECT_EQ(ChainFromName("0A"), Chain0A);
  EXPECT_EQ(ChainFromName("0a"), std::nullopt);
  EXPECT_EQ(ChainFromName("7"), std::nullopt);
}

// Only case is forgiven: a trailing space, an extra letter or a non-ASCII letter still makes the
// name unknown.
TEST(Names, AChainNameInAnyCase) {
  const struct {
    std::string_view name;
    std::optional<ChainId> chain;
  } cases[] = {{"7b", Chain7B},    {"10b", Chain10B},          {"0a", Chain0A},
               {"9B", Chain9B},    {"0A ", std::nullopt},      {"10bb", std::nullopt},
               {"", std::nullopt}, {"7\xC3\xA6", std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(ChainFromNameAnyCase(c.name), c.chain) << c.name;
}

// Every entry refuses a chain number outside the table, whatever ran before:
// no entry may fall back on the stations of an earlier chain.
TEST(ChainOutsideTheTable, IsRefusedEverywhere) {
  for (const int number : {-1, 4, 7}) {
    const auto chain = static_cast<ChainId>(number);
    FixRecord before;
    before.chain = Chain7B;
    before.latMinutes = 3360.0;
    before.lonMinutes = 660.0;
    ComputeReadings(before);  // leaves "7B" loaded

    // The copy already holds the readings of "7B", so empty texts show that the refused call
    // clears them instead of leaving old ones in place.
    FixRecord record = before;
    record.chain = chain;
    ComputeReadings(record);
    EXPECT_STREQ(record.redReading, "") << number;
    EXPECT_STREQ(record.greenReading, "") << number;
    EXPECT_STREQ(record.purpleReading, "") << number;
    EXPECT_EQ(record.pair, RedGreen) << number;

    // Readings and start are good ones from "7B", which leaves the chain number as the reason for
    // the refusal.
    FixRecord fix = before;
    fix.chain = chain;
    EXPECT_EQ(SolveFix(fix), 0) << number;
    EXPECT_EQ(ChoosePair(MinutesToRadians(3360.0), MinutesToRadians(660.0)), RedGreen) << number;

    EXPECT_FALSE(IsChainInTable(chain)) << number;
    EXPECT_EQ(ChainName(chain), "") << number;
    EXPECT_FALSE(ChainMiddle(chain)) << number;
    EXPECT_FALSE(PrepareChain(chain)) << number;
    for (const double count : LaneCountsAt(chain, 3360.0, 660.0))
      EXPECT_TRUE(std::isnan(count)) << number;
    EXPECT_FALSE(FixErrorEllipse(chain, RedGreen, 3360.0, 660.0, kDefaultLaneSigma)) << number;
    // The lane counts come from valid "7B" texts; only the chain they are paired with is wrong.
    ReadingSet readings{chain, LaneCountOfReading(before.redReading, Pattern::Red),
                        LaneCountOfReading(before.greenReading, Pattern::Green),
                        LaneCountOfReading(before.purpleReading, Pattern::Purple)};
    EXPECT_EQ(SearchFix(readings, Auto, GeoPosition{3360.0, 660.0}).outcome, FixOutcome::NoFix)
        << number;
    EXPECT_FALSE(ReadingsAgreeAt(readings, GeoPosition{3360.0, 660.0})) << number;

    // Calculate is asked both ways: first with a position and no readings, then with red and green
    // readings and the position still set.
    CalculationRequest request;
    request.readings.chain = chain;
    request.position = GeoPosition{3360.0, 660.0};
    EXPECT_EQ(Calculate(request).outcome, CalculationOutcome::NoFix) << number;
    request.readings = readings;
    request.readings.purple.reset();
    EXPECT_EQ(Calculate(request).outcome, CalculationOutcome::NoFix) << number;
  }
}

}  // namespace
}  // namespace skerrit
