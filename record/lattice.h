// The record interface: LoadChain, ComputeReadings and SolveFix over a
// FixRecord (record/fix_record.h), and the headers of everything they name:
// the chains, the patterns and pairs, the record, the area of positions and
// the step bound of a fix. Its text side, NormalizeReading and
// ValidatePositionText with their `int& valid`, stands beside the value
// functions it wraps, in text/lane_reading.h and text/field_rules.h. No
// program calls it; the tests hold it to the value functions.
//
// Each entry is a thin function over the value functions of
// engine/readings.h and engine/fix.h, the record's reading texts read and
// written by text/reading_text.h. LoadChain and ChoosePair(lat, lon) share
// one module-level "loaded chain", which LoadChain, ComputeReadings and
// SolveFix set; nothing else reads it. Code that wants no such state, or more
// than one thread, takes a PreparedChain (engine/prepared_chain.h) instead.
#pragma once

#include "engine/chain.h"
#include "engine/fix.h"
#include "engine/pattern.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"
#include "record/fix_record.h"

namespace skerrit {

// Loads the chain for ChoosePair(lat, lon) and writes its wavelengths
// (metres) into the three outputs. For "0A" `purple` is not written. A chain
// outside the table writes no output and leaves no chain loaded.
void LoadChain(ChainId chain, double& red, double& green, double& purple);

// The pair with the best crossing geometry at (`lat`, `lon`), radians, among
// the stations of the loaded chain (ChoosePair of engine/readings.h): it
// leaves out the pattern whose lanes are strictly widest there, RedGreen on a
// tie or a NaN, and RedGreen when no chain is loaded. Never Auto.
PatternPair ChoosePair(double lat, double lon);

// Loads the record's chain and writes into `record` the reading texts of its
// position (the purple one untouched on "0A") and the pair with the best
// geometry there (RedGreen on "0A"). The position stays as it was. A lane that
// would print as the end of its zone (24.000 red) is written as the start of
// the next ("1C 0.000"); a lane count that is not finite (a position on the
// equator) leaves its text empty. A chain outside the table empties all three
// texts and writes RedGreen.
void ComputeReadings(FixRecord& record);

// The offsets of the three reading texts of `readings` (its chain is not
// read: `chain` is the chain): the lane number x from the text's fourth
// character on and the zone index z from its first two (ParseReadingText),
// ((x - F) * (1 / L) + z) * wavelength * L - baseline with the pattern's first
// lane number F and lanes per zone L. An empty or unreadable text stands for
// some offset all the same; a fix reads only the two of its pair.
ReadingOffsets OffsetsOfReadings(const PreparedChain& chain, const FixRecord& readings);

// Loads the record's chain and solves the fix of the record's readings from
// its approximate position with its pair (Auto: the pair chosen at the
// approximate position) and writes the position (minutes of arc) and the pair
// used. The fix has settled when both corrections of a step, latitude and
// longitude, are at most kSettledArcSeconds. Returns 1 for a fix, 0 when no
// fix was found: a step without a finite correction, no settling within
// kMaxFixSteps, a fix outside the area of positions, a purple pair on a chain
// without a purple pattern, a pair that is no pair, or a chain outside the
// table. On 0 the position is left as it came in; the pair used is written
// whenever one was chosen.
int SolveFix(FixRecord& record);

}  // namespace skerrit
