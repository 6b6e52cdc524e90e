// Typed lane readings: "c 5,5" in the red field becomes "1C 5.500".
#pragma once

#include <string>

namespace skerrit {

// The canonical lane reading text of a typed `text` for `pattern` (1 red,
// 2 green, 3 purple), and in `valid` 1 when the reading lies in the pattern's
// lane range (red 0 to 23.999, green 30 to 47.999, purple 50 to 79.999) and
// has a zone letter A to J among its first seven characters. An empty text is
// valid and stays empty. An invalid text comes back upper-cased, for the
// caller to discard. A pattern other than 1 to 3 has no lane range: every text
// but the empty one is invalid for it.
std::string NormalizeReading(std::string text, int pattern, int& valid);

}  // namespace skerrit
