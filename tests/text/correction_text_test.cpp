// A hand correction typed in lanes, and the Danish words of a correction.
#include "text/correction_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace skerrit {
namespace {

// Blanks around the number are dropped, but the rest must be a plain decimal to its end, so an
// exponent, a unit or "nan" refuses the whole text. One lane either way is still accepted, 1.01 is
// not.
TEST(ReadCorrectionLanes, TakesAPointOrACommaAndASignAndNothingElse) {
  struct Case {
    std::string text;
    std::optional<double> lanes;
  };
  // The typographic minus (U+2212) counts as a sign like the hyphen. Its literal is split before
  // "0,05" because a hex escape would take the following 0 as one more of its digits.
  const std::vector<Case> cases = {
      {"+0.12", 0.12},
      {"+0,12", 0.12},
      {" -0.05\t", -0.05},
      {"\xE2\x88\x92"
       "0,05",
       -0.05},
      {"0", 0.0},
      {".5", 0.5},
      {"1", 1.0},
      {"-1,00", -1.0},
      {"1.01", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"0.1.2", std::nullopt},
      {"0,1,2", std::nullopt},
      {"1e-2", std::nullopt},
      {"+-0.1", std::nullopt},
      {"0.1 lane", std::nullopt},
      {"nan", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> lanes = ReadCorrectionLanes(c.text);
    // Must stay an ASSERT: it ends the test on a mismatch, so the expected value below is not
    // dereferenced when it is empty.
    ASSERT_EQ(lanes.has_value(), c.lanes.has_value()) << "\"" << c.text << "\"";
    if (lanes) {
      EXPECT_DOUBLE_EQ(*lanes, *c.lanes) << "\"" << c.text << "\"";
    }
  }
}

// The sign is chosen after rounding: -0.004 rounds to zero and gets a plus. The minus here is a
// plain hyphen, unlike the one in the status text.
TEST(SignedLanesText, HasTwoDecimalsAndASignAlways) {
  EXPECT_EQ(SignedLanesText(0.12), "+0.12");
  EXPECT_EQ(SignedLanesText(-0.054), "-0.05");
  EXPECT_EQ(SignedLanesText(0.0), "+0.00");
  EXPECT_EQ(SignedLanesText(-0.004), "+0.00");  // no "-0.00"
  EXPECT_EQ(SignedLanesText(0.999), "+1.00");
}

// The first three flags pick red, green and purple, the fourth adds the word kriging. A pattern
// not picked is left out even if it has a correction, as purple is in the first text. The distance
// is shown in whole kilometres, 4.4 as 4, and 0.3 as "under 1 km".
TEST(CorrectedStatusText, SaysWhatWasAppliedToWhichPatternsAndFromWhat) {
  CorrectionAt known;
  known.applies = true;
  known.red = 0.12;
  known.green = -0.05;
  known.purple = 0.301;
  known.knownMarks = 8;
  known.nearestKm = 4.4;
  EXPECT_EQ(CorrectedStatusText(known, true, true, false, false),
            "Korrigeret: rød +0.12, grøn \xE2\x88\x92"
            "0.05 (8 kendte mærker, nærmeste 4 km)");
  known.knownMarks = 1;
  known.nearestKm = 0.3;
  EXPECT_EQ(CorrectedStatusText(known, false, true, true, false),
            "Korrigeret: grøn \xE2\x88\x92"
            "0.05, violet +0.30 (1 kendt mærke, nærmeste under 1 km)");

  // No mark count or distance is set, since a hand correction is described by "fast rettelse" in
  // their place.
  CorrectionAt hand;
  hand.applies = true;
  hand.byHand = true;
  hand.red = 0.12;
  hand.green = -0.05;
  EXPECT_EQ(CorrectedStatusText(hand, true, true, false, false),
            "Korrigeret: rød +0.12, grøn \xE2\x88\x92"
            "0.05 (fast rettelse)");
  // Kriging is said of the known marks' correction, never of the hand's.
  EXPECT_EQ(CorrectedStatusText(known, false, true, true, true),
            "Korrigeret: grøn \xE2\x88\x92"
            "0.05, violet +0.30 (1 kendt mærke, nærmeste under 1 km, kriging)");
  EXPECT_EQ(CorrectedStatusText(hand, true, true, false, true),
            "Korrigeret: rød +0.12, grøn \xE2\x88\x92"
            "0.05 (fast rettelse)");

  // A default CorrectionAt does not apply, so the text is empty whatever the flags ask for.
  EXPECT_EQ(CorrectedStatusText(CorrectionAt{}, true, true, true, true), "");
}

// A pattern is named only if it is both picked and given a value, and 0.0 is a value. In the last
// case purple has one but is not picked, so nothing is left to name and the text is empty although
// `applies` is true.
TEST(CorrectedStatusText, LeavesOutAPatternNothingCorrects) {
  CorrectionAt hand;
  hand.applies = true;
  hand.byHand = true;
  hand.red = 0.12;
  hand.green = 0.0;  // given as none: "+0.00", unlike purple, not given at all
  EXPECT_EQ(CorrectedStatusText(hand, true, true, true, false),
            "Korrigeret: rød +0.12, grøn +0.00 (fast rettelse)");
  hand.red.reset();
  hand.green.reset();
  hand.purple = 0.05;
  EXPECT_EQ(CorrectedStatusText(hand, true, true, false, false), "");
}

// The pattern and lanes show up only in the text for Slipped, so the other rows hold fillers
// there. Lanes are rounded to two decimals: 0.996 becomes 1.00.
TEST(LeftOutReasonText, SaysWhyAKnownMarkWasLeftOut) {
  struct Case {
    LeftOutReason reason;
    Pattern pattern;
    double lanes;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{
           {LeftOutReason::NoReading, Pattern::Red, 0.0, "ingen aflæsning"},
           {LeftOutReason::OutsideArea, Pattern::Red, 0.0, "positionen ligger uden for området"},
           {LeftOutReason::Slipped, Pattern::Red, 1.0234, "afviger 1.02 lane (rød)"},
           {LeftOutReason::Slipped, Pattern::Green, 0.996, "afviger 1.00 lane (grøn)"},
           {LeftOutReason::Slipped, Pattern::Purple, 10.5, "afviger 10.50 lane (violet)"},
       }) {
    LeftOutMark mark;
    mark.reason = c.reason;
    mark.slippedPattern = c.pattern;
    mark.slippedLanes = c.lanes;
    EXPECT_EQ(LeftOutReasonText(mark), c.text);
  }
}

// The number of marks used decides between "mærke" and "mærker", while "udeladt" stays the same
// and is written even for none.
TEST(KnownMarksReadText, CountsTheMarksUsedAndLeftOut) {
  EXPECT_EQ(KnownMarksReadText(8, 1), "8 kendte mærker læst, 1 udeladt");
  EXPECT_EQ(KnownMarksReadText(1, 0), "1 kendt mærke læst, 0 udeladt");
}

}  // namespace
}  // namespace skerrit
