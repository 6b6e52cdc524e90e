// The engine tests' shared helpers: a record at a position, with or without
// its readings, the ground distance between two positions, and known marks
// on a grid whose readings carry a smooth fixed error.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/calibration.h"
#include "engine/fix_record.h"
#include "engine/geometry.h"
#include "engine/lattice.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"
#include "engine/reading_text.h"
#include "engine/readings.h"
#include "engine/units.h"

namespace skerrit::test {

// A record of `chain` at (`latMinutes`, `lonMinutes`), minutes of arc, with
// no readings.
inline FixRecord RecordAt(ChainId chain, double latMinutes, double lonMinutes) {
  FixRecord record;
  record.chain = chain;
  record.latMinutes = latMinutes;
  record.lonMinutes = lonMinutes;
  return record;
}

// The same with the readings that ComputeReadings writes there.
inline FixRecord ReadingsAt(ChainId chain, double latMinutes, double lonMinutes) {
  FixRecord record = RecordAt(chain, latMinutes, lonMinutes);
  ComputeReadings(record);
  return record;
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

// The readings a receiver shows at the point: the lattice's plus the fixed
// error, and `slipRed` whole lanes more on red.
inline KnownMark MarkAt(double kmEast, double kmNorth, double slipRed = 0.0) {
  const GeoPosition at = Offset(kmEast, kmNorth);
  const std::array<double, 4> counts = LaneCountsAt(*PreparedChainOf(Chain7B), at);
  KnownMark mark;
  mark.chain = Chain7B;
  mark.position = at;
  mark.red = LaneReadingText(counts[1] + FixedError(Pattern::Red, kmEast, kmNorth) + slipRed,
                             Pattern::Red);
  mark.green =
      LaneReadingText(counts[2] + FixedError(Pattern::Green, kmEast, kmNorth), Pattern::Green);
  mark.purple =
      LaneReadingText(counts[3] + FixedError(Pattern::Purple, kmEast, kmNorth), Pattern::Purple);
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
