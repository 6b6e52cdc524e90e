// Lane reading texts: the zone and lane that a text stands for, its lane
// count, and the text of a lane count.
//
// A text is a decade digit ('1' + zone / 10), a zone letter ('A' + zone %
// 10), a blank and the lane number with three decimals; empty means no
// reading. Lane counts are lanes since the start of a pattern
// (engine/reading_set.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/pattern.h"
#include "text/decimal.h"

namespace skerrit {

// The zone and the lane number of a reading text as the fix reads them: the
// zone index from the raw codes of the first two characters, (digit - '1') *
// 10 + (letter - 'A'), taken as signed 8-bit codes ("2C" is 12, "3B" 21); the
// lane number is the decimal number that begins at the fourth character, 0
// where there is none.
struct ReadingParts {
  int zone;
  double lane;
};
ReadingParts ParseReadingText(std::string_view text);

// Lanes since the start of `pattern` of a reading text: zone * lanes per zone
// + lane number - first lane number, so "2C 41.611" on green is 227.611. NaN
// for a text too short to hold a lane number or a value that is not a pattern.
double LaneCountOfReading(std::string_view text, Pattern pattern);

// The reading text of `laneCount` lanes since the start of `pattern`: decade
// digit, zone letter, a blank, the lane number with three decimals, rounded to
// the nearest. The zone is the count divided by the lanes per zone (24, 18,
// 30), truncated toward zero, so a count a hair below 0 reads "1A -0.000". A
// lane that would print as the end of its zone is written as the start of the
// next: 47.9998 red lanes read "1C 0.000", never "1B 24.000". A count that is
// not finite, or beyond a million zones, has no reading: the empty text; so
// has a value that is not a pattern.
std::string LaneReadingText(double laneCount, Pattern pattern);

// The longest lane reading text: the zone's two characters, a blank and the
// lane number.
inline constexpr std::size_t kLongestReading = 3 + kLongestFixed;

// LaneReadingText written at `text`, which has room for kLongestReading
// characters, without a string between; the end of the text, `text` itself
// for the empty one.
char* WriteLaneReadingText(double laneCount, Pattern pattern, char* text);

// The lane count of a reading field's text in its standard form, read once
// where it is typed or read: none for the empty text (no reading).
std::optional<double> ReadingLanes(std::string_view text, Pattern pattern);

// The text of a reading, written once where it is shown: the empty text for
// none.
std::string ReadingText(const std::optional<double>& laneCount, Pattern pattern);

}  // namespace skerrit
