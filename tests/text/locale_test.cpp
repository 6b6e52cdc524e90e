// Under a locale whose C library writes a decimal comma, the texts that the
// program reads and writes must stay exactly as in the "C" locale.
#include <gtest/gtest.h>

#include <string_view>

#include <clocale>
#include <cstdio>
#include <string>

#include "datum/fixed_shift.h"
#include "text/angle_text.h"
#include "text/decimal.h"
#include "text/field_rules.h"
#include "text/lane_reading.h"
#include "text/reading_text.h"
#include "text/slip_text.h"

namespace skerrit {
namespace {

// A slip of a reading typed as `typed` for `corrected`, reading texts.
ReadingSlip SlipOf(Pattern pattern, SlipKind kind, int excess, std::string_view typed,
                   std::string_view corrected) {
  return {pattern, kind, excess, LaneCountOfReading(typed, pattern),
          LaneCountOfReading(corrected, pattern)};
}

class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* before = std::setlocale(LC_ALL, nullptr);
    saved_ = before != nullptr ? before : "C";
    for (const char* name : {"da_DK.UTF-8", "da_DK.utf8", "de_DE.UTF-8", "de_DE.utf8"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) {
        active_ = name;
        return;
      }
    }
  }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

  std::string saved_;
  std::string active_;
};

TEST_F(CommaLocale, TextsStayAsInTheCLocale) {
  if (active_.empty()) {
    GTEST_SKIP() << "no Danish or German locale installed (run locale-gen for da_DK.UTF-8)";
  }
  // The C library really writes a comma here, so this test bites.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
  ASSERT_STREQ(buffer, "0,5") << active_;

  EXPECT_EQ(ReadLeadingDecimal("16.521"), 16.521);
  std::size_t taken = 0;
  EXPECT_EQ(ReadLeadingDecimal("0,5", &taken), 0.0);
  EXPECT_EQ(taken, 1u);
  EXPECT_EQ(FormatFixed(16.521, 3), "16.521");

  EXPECT_EQ(ParseAngleText("56:00.500"), 3360.5);
  EXPECT_EQ(ParseAngleText("56:00,500"), 3360.5);
  EXPECT_EQ(FormatAngleText(3361.2345), "56:01.234");

  int valid = 0;
  EXPECT_EQ(NormalizeReading("c 5,5", Pattern::Red, valid), "1C 5.500");
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(NormalizeReading("3b 16.521", Pattern::Red, valid), "3B 16.521");
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(ValidatePositionText("56:5,5", 0, valid), "56:05.500");  // 0: a latitude
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(ShiftedAngleText("56:00.000", datum::kWgs84LatShiftMinutes), "55:59.964");
  const ReadingSlip slip = SlipOf(Pattern::Red, SlipKind::Zone, +1, "1D 3.934", "1C 3.934");
  EXPECT_NE(SlipQuestion(slip, 0.31).find("(rest 0.31 lane)"), std::string::npos);
}

}  // namespace
}  // namespace skerrit
