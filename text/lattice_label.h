// The words of a lattice line (engine/lattice_lines.h): the zone and the lane
// number that a receiver shows on it, and the label they make, for the
// picture's edges and the layers' names. Lane counts are lanes since the
// start of the line's pattern; the texts are ASCII, their numbers written
// without the process locale.
#pragma once

#include <string>

#include "engine/lattice_lines.h"

namespace skerrit {

// The zone and the lane number of a line's count as the reading text of that
// count gives them (LaneReadingText: three decimals, a zone's end read as the
// next zone's start).
struct LineWords {
  std::string zone;  // the zone's two characters: "1C"
  // The lane number in the zone (red 0-23, green 30-47, purple 50-79): whole
  // where it is, for lane and zone lines ("5", "30"), else with two decimals,
  // for an extension beyond the slave ("9.55").
  std::string lane;
};
LineWords LineWordsOf(const LatticeLine& line);

// The text that labels a line: its zone, a blank and its lane number ("1C 5",
// "1B 30", "2F 9.55").
std::string LatticeLabel(const LineWords& words);
std::string LatticeLabel(const LatticeLine& line);

}  // namespace skerrit
