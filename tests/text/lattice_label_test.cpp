// The words of a lattice line: its zone, its lane number and its label.
#include "text/lattice_label.h"

#include <gtest/gtest.h>

namespace skerrit {
namespace {

TEST(LatticeLabel, ZoneAndLaneAsTheReadingOfTheCount) {
  const struct {
    Pattern pattern;
    LatticeLineKind kind;
    double laneCount;
    const char* zone;
    const char* lane;
  } cases[] = {
      {Pattern::Red, LatticeLineKind::Lane, 53.0, "1C", "5"},
      {Pattern::Green, LatticeLineKind::ZoneBoundary, 18.0, "1B", "30"},
      {Pattern::Purple, LatticeLineKind::ZoneBoundary, 60.0, "1C", "50"},
      // An extension beyond the slave keeps two decimals of its lane number.
      {Pattern::Red, LatticeLineKind::BaselineExtension, 369.5512, "2F", "9.55"},
      // Those of the reading's three: 9.5451 reads 9.545, which is 9.54.
      {Pattern::Red, LatticeLineKind::BaselineExtension, 369.5451, "2F", "9.54"},
      // A count that reads as the end of its zone is the next zone's start.
      {Pattern::Red, LatticeLineKind::BaselineExtension, 47.9998, "1C", "0"},
      {Pattern::Red, LatticeLineKind::BaselineExtension, 0.0, "1A", "0"},
  };
  for (const auto& c : cases) {
    LatticeLine line;
    line.pattern = c.pattern;
    line.kind = c.kind;
    line.laneCount = c.laneCount;
    const LineWords words = LineWordsOf(line);
    EXPECT_EQ(words.zone, c.zone) << c.laneCount;
    EXPECT_EQ(words.lane, c.lane) << c.laneCount;
    EXPECT_EQ(LatticeLabel(line), std::string(c.zone) + " " + c.lane);
  }
}

}  // namespace
}  // namespace skerrit
