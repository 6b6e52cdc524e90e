// The Danish words of a slipped reading, as the dialog asks and the converter
// suggests, for each kind of slip and each direction: the dialog's keep each
// reading on one line of a label, the converter's keep the blank.
#include "text/slip_text.h"
#include "text/reading_text.h"

#include <gtest/gtest.h>

#include <string_view>

#include <string>
#include <utility>
#include <vector>

namespace skerrit {
namespace {

// A slip of a reading typed as `typed` for `corrected`, reading texts.
ReadingSlip SlipOf(Pattern pattern, SlipKind kind, int excess, std::string_view typed,
                   std::string_view corrected) {
  return {pattern, kind, excess, LaneCountOfReading(typed, pattern),
          LaneCountOfReading(corrected, pattern)};
}

// A text of the dialog's with each '~' a no-break space, which keeps a
// reading on one line of a label.
std::string OneLine(std::string_view text) {
  std::string shown;
  for (const char c : text)
    shown += c == '~' ? std::string("\xC2\xA0") : std::string(1, c);
  return shown;
}

// The readings of 55:40 N 10:50 E on "7B" ("1D 3.934", "1B 45.081",
// "1A 51.685"), each slipped one way.
const ReadingSlip kRedZone = SlipOf(Pattern::Red, SlipKind::Zone, +1, "1D 3.934", "1C 3.934");
const ReadingSlip kGreenLane = SlipOf(Pattern::Green, SlipKind::Lane, -1, "1B 44.081", "1B 45.081");
const ReadingSlip kPurpleTens =
    SlipOf(Pattern::Purple, SlipKind::TenLanes, +1, "1A 61.685", "1A 51.685");

TEST(SlipText, NamesEachKindAndDirection) {
  struct Case {
    ReadingSlip slip;
    std::string suggestion, question, corrected;
  };
  const std::vector<Case> cases = {
      {kRedZone, "rød 1D 3.934 → 1C 3.934 (zone)",
       "Aflæsningerne passer ikke sammen. Passer de, hvis rød er 1C~3.934 i stedet for 1D~3.934 "
       "(en zone for meget)?",
       "Rød rettet fra 1D~3.934"},
      {kGreenLane, "grøn 1B 44.081 → 1B 45.081 (lane)",
       "Aflæsningerne passer ikke sammen. Passer de, hvis grøn er 1B~45.081 i stedet for 1B~"
       "44.081 (en lane for lidt)?",
       "Grøn rettet fra 1B~44.081"},
      {kPurpleTens, "violet 1A 61.685 → 1A 51.685 (ti lanes)",
       "Aflæsningerne passer ikke sammen. Passer de, hvis violet er 1A~51.685 i stedet for 1A~"
       "61.685 (ti lanes for meget)?",
       "Violet rettet fra 1A~61.685"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suggestion);
    EXPECT_EQ(SlipSuggestion(c.slip), c.suggestion);
    EXPECT_EQ(SlipQuestion(c.slip, std::nullopt), OneLine(c.question));
    EXPECT_EQ(CorrectedText(c.slip), OneLine(c.corrected));
  }
}

// The size of the residual, whichever its sign, and written with a point
// under any locale (see locale_test.cpp for the Danish one).
TEST(SlipText, LooseSetAsksWhetherTheyAgreeBetter) {
  for (const double residual : {0.314, -0.314}) {
    EXPECT_EQ(
        SlipQuestion(kRedZone, residual),
        OneLine("Aflæsningerne passer kun løst sammen (rest 0.31 lane). Passer de bedre, hvis "
                "rød er 1C~3.934 i stedet for 1D~3.934 (en zone for meget)?"));
  }
}

TEST(SlipText, SeveralSlipsAreNamedUpToTheMost) {
  const ReadingSlip extra = SlipOf(Pattern::Red, SlipKind::Lane, +1, "1D 3.934", "1D 2.934");
  struct Case {
    std::vector<ReadingSlip> slips;
    std::string suggestions;
  };
  const std::vector<Case> cases = {
      {{kRedZone, kGreenLane}, "rød 1D 3.934 → 1C 3.934 (zone); grøn 1B 44.081 → 1B 45.081 (lane)"},
      {{kRedZone, kGreenLane, kPurpleTens, extra},
       "rød 1D 3.934 → 1C 3.934 (zone); grøn 1B 44.081 → 1B 45.081 (lane); violet 1A 61.685 → "
       "1A 51.685 (ti lanes)"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suggestions);
    EXPECT_EQ(SlipSuggestions(c.slips), c.suggestions);
  }
}

// A result names the change its position is the fix of first, then the sets
// that fit about as well, each with how far its fix lies: in the converter's
// column, in the dialog's question and in its status line.
TEST(SlipText, NamesTheAlternativesLikeliestFirstWithTheirDistance) {
  using Alternative = CalculationResult::Alternative;
  struct Case {
    bool corrected;
    std::vector<Alternative> alternatives;
    std::string suggestions, question, status;
  };
  const std::vector<Case> cases = {
      {true,
       {},
       "rød 1D 3.934 → 1C 3.934 (zone)",
       "Aflæsningerne passer ikke sammen. Passer de, hvis rød er 1C~3.934 i stedet for 1D~3.934 "
       "(en zone for meget)?",
       ""},
      {true,
       {{kGreenLane, {}, 644.0}, {std::nullopt, {}, 14'812.0}},
       "rød 1D 3.934 → 1C 3.934 (zone); grøn 1B 44.081 → 1B 45.081 (lane), 640 m; som skrevet, "
       "14.8 km",
       "Aflæsningerne passer ikke sammen. Passer de, hvis rød er 1C~3.934 i stedet for 1D~3.934 "
       "(en zone for meget) eller grøn er 1B~45.081 (640~m derfra) eller som skrevet (14.8~km "
       "derfra)?",
       "Passer også, hvis grøn er 1B~45.081 (640~m derfra) eller som skrevet (14.8~km derfra)"},
      {false,
       {{kPurpleTens, {}, 127'400.0}},
       "violet 1A 61.685 → 1A 51.685 (ti lanes), 127 km",
       "",
       "Passer også, hvis violet er 1A~51.685 (127~km derfra)"},
      // Two readings whose lines cross about as likely elsewhere.
      {false,
       {{std::nullopt, {3353.709, 608.872}, 137'210.0, true}},
       "anden skæring 55:53.709 10:08.872, 137 km",
       "",
       "Passer også ved skæringen 55:53.709 10:08.872 (137~km derfra)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suggestions);
    CalculationResult result;
    result.outcome = CalculationOutcome::Fix;
    result.corrected = c.corrected;
    if (c.corrected)
      result.slips.push_back(kRedZone);
    result.alternatives = c.alternatives;
    EXPECT_EQ(SlipSuggestions(result), c.suggestions);
    if (c.corrected) {
      EXPECT_EQ(SlipQuestion(kRedZone, std::nullopt, result.alternatives), OneLine(c.question));
    }
    if (!c.alternatives.empty()) {
      EXPECT_EQ(AlternativesText(result.alternatives), OneLine(c.status));
    }
  }
}

// Metres to ten below a kilometre, one decimal below a hundred, none beyond:
// at each edge the rounding goes the way the next unit reads.
TEST(SlipText, DistanceBetweenFixesIsShownToItsSize) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0 m"},          {644.0, "640 m"},      {994.9, "990 m"},     {995.0, "1.0 km"},
      {14'812.0, "14.8 km"}, {99'940.0, "99.9 km"}, {99'960.0, "100 km"}, {127'400.0, "127 km"},
  };
  for (const auto& [metres, text] : cases)
    EXPECT_EQ(FixDistanceText(metres), text) << metres;
}

TEST(SlipText, FarFixIsNamedBeyondTheBound) {
  CalculationResult result;
  result.outcome = CalculationOutcome::Fix;
  // A fix without a start distance has nothing to be far from, so it is not far.
  EXPECT_FALSE(IsFarFix(result)) << "no approximate position";
  result.startDistanceKm = kFarFixKm;
  // The bound itself still counts as near; only a distance above it is far.
  EXPECT_FALSE(IsFarFix(result));
  result.startDistanceKm = 41.6;
  EXPECT_TRUE(IsFarFix(result));
  // The distance is rounded to whole kilometres, 41.6 to 42.
  EXPECT_EQ(FarFixText(*result.startDistanceKm), "42 km fra den anslåede position");
  // The distance of 41.6 km stays set, so the outcome alone turns the answer: only a calculation
  // that ended in a fix can be a far one.
  result.outcome = CalculationOutcome::ReadingsDisagree;
  EXPECT_FALSE(IsFarFix(result));
}

}  // namespace
}  // namespace skerrit
