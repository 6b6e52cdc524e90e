/*
 * Checks the Danish sentence for the way to a mark by comparing whole texts, so signs, decimal
 * commas and separators count too.
 */
#include "text/way_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace skerrit {
namespace {

TEST(WayText, DistanceBearingAndLanesInDanish) {
  struct Case {
    // Metres become sea miles of 1852 m: 6019 gives 3,25. A bearing of 359.6 rounds to 360 and
    // reads 000°; NaN reads as a dash.
    double metres, bearing;
    // An empty count drops its pattern from the text.
    std::optional<double> red, green, purple;
    const char* text;
  };
  const Case cases[] = {
      {6019.0, 245.2, 2.3456, -0.4049, std::nullopt,
       "Til mærket 3,25 sm, 245°: rød +2,35 lane, grøn −0,40 lane"},
      // A small negative count reads as nothing left, with a plus.
      {22964.8, 7.4, -0.004, 11.0, -0.006,
       "Til mærket 12,4 sm, 007°: rød +0,00 lane, grøn +11,00 lane, violet −0,01 lane"},
      {0.0, 359.6, std::nullopt, std::nullopt, std::nullopt, "Til mærket 0,00 sm, 000°"},
      {std::nan(""), std::nan(""), std::nullopt, 1.0, std::nullopt,
       "Til mærket –, –: grøn +1,00 lane"},
  };
  for (const Case& c : cases) {
    WayToMark way{c.metres, c.bearing, c.red, c.green, c.purple};
    EXPECT_EQ(WayText("mærket", way), c.text);
  }
}

}  // namespace
}  // namespace skerrit
