// A reading's text read once as a lane count and written once again: the
// count of every standard text gives that text back, so that the engine's
// counts show the readings as typed.
#include "text/reading_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace skerrit {
namespace {

// Every lane number to the thousandth of every zone the chains reach (0 to
// 21), as NormalizeReading and ComputeReadings write them.
TEST(ReadingText, EveryStandardTextComesBackFromItsCount) {
  for (const Pattern pattern : kAllPatterns) {
    const PatternConstants& p = ConstantsOf(pattern);
    int wrong = 0;
    for (int zone = 0; zone <= 21; ++zone) {
      for (int thousandths = 0; thousandths < p.lanesPerZone * 1000; ++thousandths) {
        char text[16];
        std::snprintf(text, sizeof text, "%c%c %.3f", '1' + zone / 10, 'A' + zone % 10,
                      p.firstLane + thousandths / 1000.0);
        const std::optional<double> lanes = ReadingLanes(text, pattern);
        ASSERT_TRUE(lanes);
        if (ReadingText(lanes, pattern) != text && ++wrong <= 5)
          ADD_FAILURE() << text << " came back as " << ReadingText(lanes, pattern);
      }
    }
    EXPECT_EQ(wrong, 0) << static_cast<int>(pattern);
  }
}

TEST(ReadingText, NoReadingIsTheEmptyText) {
  EXPECT_FALSE(ReadingLanes("", Pattern::Red));
  EXPECT_EQ(ReadingText(std::nullopt, Pattern::Green), "");
  // A text without a lane number is a reading that counts nothing.
  const std::optional<double> unreadable = ReadingLanes("x", Pattern::Purple);
  ASSERT_TRUE(unreadable);
  EXPECT_TRUE(std::isnan(*unreadable));
  EXPECT_EQ(ReadingText(unreadable, Pattern::Purple), "");
  EXPECT_EQ(*ReadingLanes("2C 41.611", Pattern::Green), 18 * 12 + (41.611 - 30));
}

}  // namespace
}  // namespace skerrit
