/*
 * Runs tables of cases through the step that turns a calculation's result into what a row reports.
 * One test builds position notes from a result and joins them into the text a file carries; the
 * other works out which patterns a correction touched from the request and the result together.
 * Results are filled in by hand, so no chain geometry is computed here.
 */
#include "marks/row_calculation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/chain.h"
#include "text/reading_text.h"

namespace skerrit::marks {
namespace {

struct NotesCase {
  CalculationOutcome outcome;
  bool weakCrossing;
  bool outsideCoverage;
  std::optional<double> startDistanceKm;
  std::string text;  // as a file of marks gives the notes
};

// The notes keep one order and one separator, and only a fix is far from the
// position it started at.
TEST(PositionNotes, AFileJoinsThemInOneOrder) {
  // A start 19.9 km away gives no note and one 42.4 km away gives "42 km", so the limit lies
  // between them and the distance is shown in whole kilometres. The last row has the same 42.4 km
  // but computed readings, so the distance is dropped while the coverage note stays.
  const std::vector<NotesCase> cases = {
      {CalculationOutcome::Fix, false, false, std::nullopt, ""},
      {CalculationOutcome::Fix, false, false, 19.9, ""},
      {CalculationOutcome::Fix, true, false, std::nullopt, "svag skæring"},
      {CalculationOutcome::Fix, false, false, 42.4, "42 km fra den anslåede position"},
      {CalculationOutcome::Fix, true, true, 42.4,
       "svag skæring; uden for kædens dækning; 42 km fra den anslåede position"},
      {CalculationOutcome::Readings, false, true, 42.4, "uden for kædens dækning"},
  };
  for (const NotesCase& c : cases) {
    CalculationResult result;
    result.outcome = c.outcome;
    result.weakCrossing = c.weakCrossing;
    result.outsideCoverage = c.outsideCoverage;
    result.startDistanceKm = c.startDistanceKm;
    const PositionNotes notes = PositionNotesOf(result);
    EXPECT_EQ(notes.weakCrossing, c.weakCrossing) << c.text;
    EXPECT_EQ(notes.outsideCoverage, c.outsideCoverage) << c.text;
    EXPECT_EQ(PositionNotesText(notes), c.text);
  }
}

struct PatternsCase {
  ChainId chain;
  CalculationOutcome outcome;
  std::string red, green, purple;  // the readings typed
  CorrectedPatterns corrected;
};

// A fix's correction applies to the readings typed, a position's to every
// pattern of its chain.
TEST(CorrectedPatterns, TheTypedReadingsOfAFixAndAllOfAPosition) {
  // The last row types a purple reading on "0A", yet purple is expected false: the chain has no
  // purple pattern to correct, whatever was typed.
  const std::vector<PatternsCase> cases = {
      {Chain7B, CalculationOutcome::Fix, "1C 5.500", "1B 40.000", "", {true, true, false}},
      {Chain7B, CalculationOutcome::Fix, "", "1B 40.000", "1A 55.000", {false, true, true}},
      {Chain7B, CalculationOutcome::Readings, "", "", "", {true, true, true}},
      {Chain0A, CalculationOutcome::Readings, "", "", "", {true, true, false}},
      {Chain0A, CalculationOutcome::Fix, "1C 5.500", "1B 40.000", "1A 55.000", {true, true, false}},
  };
  for (const PatternsCase& c : cases) {
    CalculationRequest request;
    // The order is chain, red, green, purple. An empty text must count as not typed, or the second
    // row would report red as corrected.
    request.readings = {c.chain, ReadingLanes(c.red, Pattern::Red),
                        ReadingLanes(c.green, Pattern::Green),
                        ReadingLanes(c.purple, Pattern::Purple)};
    CalculationResult result;
    result.outcome = c.outcome;
    const CorrectedPatterns corrected = CorrectedPatternsOf(request, result);
    const std::string what =
        std::string(ChainName(c.chain)) + " " + c.red + "/" + c.green + "/" + c.purple;
    EXPECT_EQ(corrected.red, c.corrected.red) << what;
    EXPECT_EQ(corrected.green, c.corrected.green) << what;
    EXPECT_EQ(corrected.purple, c.corrected.purple) << what;
  }
}

}  // namespace
}  // namespace skerrit::marks
