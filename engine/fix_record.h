// The record of one calculation that the dialog hands to the record-based
// entries (engine/lattice.h), and the size of its reading texts.
#pragma once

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

}  // namespace skerrit
