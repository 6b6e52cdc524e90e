/*
 * Carries the record entries over to the value functions on a PreparedChain: a chain is looked up
 * by its id, the record's texts become offsets or are written from lane counts, and the results go
 * back into the same record. The entries share one pointer to the chain loaded last, without a
 * lock. ChoosePair therefore answers for whichever entry ran before it, and a failed load counts
 * as well.
 */
#include "record/lattice.h"

#include <optional>

#include "engine/readings.h"
#include "text/reading_text.h"

namespace skerrit {
namespace {

// The path difference (master minus slave distance, metres) that a reading
// text stands for.
double HyperbolicOffset(std::string_view reading, Pattern pattern, double wavelength,
                        double baseline) {
  const ReadingParts parts = ParseReadingText(reading);
  const PatternConstants& p = ConstantsOf(pattern);
  // Lanes past the pattern's first become a fraction of a zone, are added to the whole zones and
  // turned back into lanes. With 24 lanes to a zone counted from 0, "1C 12.000" is 12 / 24 + 2 =
  // 2.5 zones, or 60 lanes of one wavelength each. Zero lanes give minus the baseline.
  return ((parts.lane - p.firstLane) * p.laneReciprocal + parts.zone) * wavelength *
             p.lanesPerZone -
         baseline;
}

// The chain that LoadChain, ComputeReadings and SolveFix loaded last, for
// ChoosePair(lat, lon) alone: none before the first load and after a chain
// outside the table.
const PreparedChain*& LoadedChain() {
  static const PreparedChain* loaded = nullptr;
  return loaded;
}

const PreparedChain* Load(ChainId chain) {
  // Stored before any caller tests it, so a chain outside the table also replaces the one loaded
  // earlier.
  return LoadedChain() = PreparedChainOf(chain);
}

}  // namespace

ReadingOffsets OffsetsOfReadings(const PreparedChain& chain, const FixRecord& readings) {
  ReadingOffsets offsets;
  for (const Pattern pattern : kAllPatterns) {
    offsets.offset[IndexOf(pattern)] =
        HyperbolicOffset(ReadingOf(readings, pattern), pattern, chain.WavelengthOf(pattern),
                         chain.BaselineOf(pattern));
  }
  return offsets;
}

void LoadChain(ChainId chain, double& red, double& green, double& purple) {
  const PreparedChain* const loaded = Load(chain);
  if (!loaded)
    return;
  red = loaded->WavelengthOf(Pattern::Red);
  green = loaded->WavelengthOf(Pattern::Green);
  if (HasPurplePattern(chain))
    purple = loaded->WavelengthOf(Pattern::Purple);
}

PatternPair ChoosePair(double lat, double lon) {
  const PreparedChain* const loaded = LoadedChain();
  if (!loaded)
    return RedGreen;
  return ChoosePairAtRadians(*loaded, lat, lon);
}

void ComputeReadings(FixRecord& record) {
  const PreparedChain* const chain = Load(record.chain);
  if (!chain) {
    StoreReadingText("", record.redReading);
    StoreReadingText("", record.greenReading);
    StoreReadingText("", record.purpleReading);
    record.pair = RedGreen;
    return;
  }
  // ReadingsAt's texts, written straight into the record.
  const LaneCountsAndPair at =
      LaneCountsAndPairAt(*chain, GeoPosition{record.latMinutes, record.lonMinutes});
  StoreLaneReadingText(at.counts[IndexOf(Pattern::Red)], Pattern::Red, record.redReading);
  StoreLaneReadingText(at.counts[IndexOf(Pattern::Green)], Pattern::Green, record.greenReading);
  if (HasPurplePattern(record.chain))
    StoreLaneReadingText(at.counts[IndexOf(Pattern::Purple)], Pattern::Purple,
                         record.purpleReading);
  record.pair = at.pair;
}

int SolveFix(FixRecord& record) {
  const PreparedChain* const chain = Load(record.chain);
  if (!chain)
    return 0;
  const GeoPosition start{record.latMinutes, record.lonMinutes};
  // Settles Auto into a real pair before the test below. A pair refused there leaves the record as
  // it came in.
  const PatternPair pair = PairFromStart(*chain, record.pair, start);
  if (!IsFixPair(pair))
    return 0;
  // Written before the solving, so the pair stays in the record even when no fix is found.
  record.pair = pair;
  // The engine's overload with four arguments, not a call to itself. It works from the copy in
  // `start`, and the record's position is overwritten only once a fix exists.
  const std::optional<GeoPosition> fix =
      SolveFix(*chain, OffsetsOfReadings(*chain, record), start, pair);
  if (!fix)
    return 0;
  record.latMinutes = fix->latMinutes;
  record.lonMinutes = fix->lonMinutes;
  return 1;
}

}  // namespace skerrit
