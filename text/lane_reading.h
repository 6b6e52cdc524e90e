// Typed lane readings: "c 5,5" in the red field becomes "1C 5.500".
#pragma once

#include <string>

#include "engine/pattern.h"
#include "text/checked_text.h"

namespace skerrit {

// The canonical lane reading text of a typed `text` for `pattern`, accepted
// when the reading lies in the pattern's lane range (AcceptedLanes: red 0 to
// 23.999, green 30 to 47.999, purple 50 to 79.999) and has a zone letter A to
// J among its first seven characters. An empty text is accepted and stays
// empty. A refused text comes back upper-cased, for the caller to discard. A
// value that is not a pattern has no lane range: every text but the empty one
// is refused for it.
CheckedText NormalizedReading(std::string text, Pattern pattern);

// The same, with `valid` set to 1 when accepted and 0 when refused.
std::string NormalizeReading(std::string text, Pattern pattern, int& valid);

}  // namespace skerrit
