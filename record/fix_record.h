// The record of one calculation that the dialog hands to the record-based
// entries (record/lattice.h), the size of its reading texts, and its reading
// fields written and read.
#pragma once

#include <string_view>

#include "engine/chain.h"
#include "engine/pattern.h"

namespace skerrit {

// Lane reading texts: decade digit ('1' + zone / 10), zone letter ('A' + zone
// % 10), a blank, the lane number with three decimals; an empty text means no
// reading. At most 15 characters and the terminating NUL.
constexpr int kReadingSize = 16;

// One calculation, filled by the dialog and handed to one engine entry. A new
// record is all zero and every text empty. Positions are minutes of arc.
struct FixRecord {
  ChainId chain = Chain7B;
  char redReading[kReadingSize] = {};
  char greenReading[kReadingSize] = {};
  char purpleReading[kReadingSize] = {};
  double latMinutes = 0.0;  // latitude, minutes of arc, north positive
  double lonMinutes = 0.0;  // longitude, minutes of arc, east positive
  PatternPair pair = RedGreen;
};

// LaneReadingText (text/reading_text.h) written into a record's reading
// field, cut as StoreReadingText cuts it, without a string between.
void StoreLaneReadingText(double laneCount, Pattern pattern, char (&field)[kReadingSize]);

// Copies `text` into a record's reading field, cut to the field's 15
// characters and its terminating NUL.
void StoreReadingText(std::string_view text, char (&field)[kReadingSize]);

// The record's reading field of `pattern` (Red, Green or Purple), and its text
// up to the NUL or the field's end.
char (&ReadingField(FixRecord& record, Pattern pattern))[kReadingSize];
std::string_view ReadingOf(const FixRecord& record, Pattern pattern);

}  // namespace skerrit
