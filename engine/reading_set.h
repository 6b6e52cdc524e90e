// A set of readings of one chain, as the engine computes with them: per
// pattern the lane count read, or none where that pattern was not read.
//
// A lane count is lanes since the start of the pattern (zone A of decade 1):
// zone index × lanes per zone + lane number − first lane number, so the green
// reading "2C 41.611" is 18 × 12 + 11.611 = 227.611 lanes. Texts are read and
// written at the edges (text/reading_text.h), never here.
#pragma once

#include <optional>

#include "engine/chain.h"
#include "engine/pattern.h"

namespace skerrit {

struct ReadingSet {
  ChainId chain = Chain7B;
  // Lanes since the start of the pattern; none where not read.
  std::optional<double> red = {}, green = {}, purple = {};
};

// The lane count of `pattern` in `readings` (Red, Green or Purple).
inline const std::optional<double>& LanesOf(const ReadingSet& readings, Pattern pattern) {
  return pattern == Pattern::Red     ? readings.red
         : pattern == Pattern::Green ? readings.green
                                     : readings.purple;
}
inline std::optional<double>& LanesOf(ReadingSet& readings, Pattern pattern) {
  return pattern == Pattern::Red     ? readings.red
         : pattern == Pattern::Green ? readings.green
                                     : readings.purple;
}

// Whether `readings` holds a reading of `pattern`.
inline bool HasReading(const ReadingSet& readings, Pattern pattern) {
  return LanesOf(readings, pattern).has_value();
}

// Whether `readings` holds any reading.
inline bool AnyReading(const ReadingSet& readings) {
  return readings.red || readings.green || readings.purple;
}

}  // namespace skerrit
