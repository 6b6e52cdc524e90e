/*
 * Labels a lattice line from its reading text rather than from its raw lane count.
 */
#include "text/lattice_label.h"

#include <cmath>

#include "text/decimal.h"
#include "text/reading_text.h"

namespace skerrit {

LineWords LineWordsOf(const LatticeLine& line) {
  const std::string reading = LaneReadingText(line.laneCount, line.pattern);
  const double lane = ParseReadingText(reading).lane;
  // Tested on the lane read back from three decimals, so 4.9999 has become 5.000 and gives "5".
  const bool whole = lane == std::floor(lane);
  return {reading.substr(0, 2), FormatFixed(lane, whole ? 0 : 2)};
}

std::string LatticeLabel(const LineWords& words) {
  return words.zone + " " + words.lane;
}

std::string LatticeLabel(const LatticeLine& line) {
  return LatticeLabel(LineWordsOf(line));
}

}  // namespace skerrit
