// The lane reading text of a lane count, as the readings of a position write it.
#pragma once

#include <string>

namespace skerrit {

// The reading text of `laneCount` lanes since the start of pattern `pattern`
// (1 red, 2 green, 3 purple): decade digit ('1' + zone / 10), zone letter
// ('A' + zone % 10), a blank, the lane number with three decimals, rounded to
// the nearest. The zone is the count divided by the lanes per zone (24, 18,
// 30), truncated toward zero, so a count a hair below 0 reads "1A -0.000". A
// lane that would print as the end of its zone is written as the start of the
// next: 47.9998 red lanes read "1C 0.000", never "1B 24.000". A count that is
// not finite, or beyond a million zones, has no reading: the empty text.
std::string LaneReadingText(double laneCount, int pattern);

}  // namespace skerrit
