// The engine tests' shared helpers: readings from their texts, the readings
// of a position as a receiver shows them, the ground distance between two
// positions, and known marks on a grid whose readings carry a smooth fixed
// error.
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calibration.h"
#include "engine/geometry.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"
#include "engine/reading_set.h"
#include "engine/readings.h"
#include "engine/units.h"
#include "text/reading_text.h"

namespace skerrit::test {

// The lane count of a reading text as the fields' rules read it: none for the
// empty text, NaN for one without a lane number.
inline std::optional<double> Lanes(std::string_view text, Pattern pattern) {
  return ReadingLanes(text, pattern);
}

// Sets the reading of `pattern` to that of `text`.
inline void SetReading(ReadingSet& readings, Pattern pattern, std::string_view text) {
  LanesOf(readings, pattern) = Lanes(text, pattern);
}

// The readings of `chain` given as texts (empty for none).
inline ReadingSet ReadingsOf(ChainId chain, std::string_view red, std::string_view green,
                             std::string_view purple) {
  return {chain, Lanes(red, Pattern::Red), Lanes(green, Pattern::Green),
          Lanes(purple, Pattern::Purple)};
}

// The text of the reading of `pattern`, empty for none.
inline std::string ReadingTextOf(const ReadingSet& readings, Pattern pattern) {
  return ReadingText(LanesOf(readings, pattern), pattern);
}

// The lane count `laneCount` as its text shows it, to three decimals.
inline double Shown(double laneCount, Pattern pattern) {
  return LaneCountOfReading(LaneReadingText(laneCount, pattern), pattern);
}

// `readings` as their texts show them, to three decimals: what a user types
// again of readings shown.
inline ReadingSet AsShown(ReadingSet readings) {
  for (const Pattern pattern : kAllPatterns)
    SetReading(readings, pattern, ReadingTextOf(readings, pattern));
  return readings;
}

// The readings of `chain` at (`latMinutes`, `lonMinutes`), minutes of arc, as a
// receiver shows them (AsShown).
inline ReadingSet ReadingsAt(ChainId chain, double latMinutes, double lonMinutes) {
  return AsShown(
      skerrit::ReadingsAt(*PrepareChain(chain), GeoPosition{latMinutes, lonMinutes}).readings);
}

// Metres between `a` and `b` along the ellipsoid.
inline double MetresBetween(GeoPosition a, GeoPosition b) {
  return EllipsoidDistance(MinutesToRadians(a.latMinutes), MinutesToRadians(a.lonMinutes),
                           MinutesToRadians(b.latMinutes), MinutesToRadians(b.lonMinutes));
}

// The middle of the marks: 56:40 N, 10:50 E on 7B, where all three patterns
// cross well.
inline constexpr GeoPosition kMiddle{3400.0, 650.0};

// A smooth fixed error per pattern, lanes, at `kmEast`, `kmNorth` from the
// middle: an offset, a gentle gradient and a long wave, 0.1 to 0.3 lane.
inline double FixedError(Pattern pattern, double kmEast, double kmNorth) {
  switch (pattern) {
    case Pattern::Red:
      return 0.20 + 0.002 * kmEast - 0.001 * kmNorth + 0.03 * std::sin(kmEast / 12.0);
    case Pattern::Green:
      return -0.15 + 0.001 * kmNorth;
    case Pattern::Purple:
      return 0.10 - 0.0015 * kmEast + 0.02 * std::cos(kmNorth / 15.0);
  }
  return 0.0;
}

inline GeoPosition Offset(double kmEast, double kmNorth) {
  const double perMinuteNorth = 1.855;  // km in a minute of latitude near 56.7 N
  const double perMinuteEast = perMinuteNorth * std::cos(kMiddle.latMinutes / 60.0 * M_PI / 180.0);
  return {kMiddle.latMinutes + kmNorth / perMinuteNorth,
          kMiddle.lonMinutes + kmEast / perMinuteEast};
}

// The readings a receiver shows at the point, as noted to their texts' three
// decimals: the lattice's plus the fixed error, and `slipRed` whole lanes
// more on red.
inline KnownMark MarkAt(double kmEast, double kmNorth, double slipRed = 0.0) {
  const GeoPosition at = Offset(kmEast, kmNorth);
  const std::array<double, 4> counts = LaneCountsAt(*PreparedChainOf(Chain7B), at);
  KnownMark mark;
  mark.chain = Chain7B;
  mark.position = at;
  mark.red = Shown(counts[1] + FixedError(Pattern::Red, kmEast, kmNorth) + slipRed, Pattern::Red);
  mark.green = Shown(counts[2] + FixedError(Pattern::Green, kmEast, kmNorth), Pattern::Green);
  mark.purple = Shown(counts[3] + FixedError(Pattern::Purple, kmEast, kmNorth), Pattern::Purple);
  return mark;
}

// 25 marks on a 5 by 5 grid 14 km apart around the middle.
inline std::vector<KnownMark> GridOfMarks() {
  std::vector<KnownMark> marks;
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j) {
      marks.push_back(MarkAt(14.0 * i, 14.0 * j));
      marks.back().name = "mark " + std::to_string(marks.size());
    }
  return marks;
}

}  // namespace skerrit::test
