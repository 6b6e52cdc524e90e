// The boat's track on the chart: where the GPS put it over the last hour,
// one point a second at most, so that the track never holds more than
// kTrackMostPoints whatever the rate of reports or the length of the voyage.
// Positions are minutes of arc on the chains' datum; times milliseconds of a
// steady clock. Plain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "engine/position.h"

namespace skerrit {

// How far back the track reaches, and the least time between its points,
// milliseconds.
inline constexpr std::int64_t kTrackSpanMs = 3'600'000;
inline constexpr std::int64_t kTrackStepMs = 1'000;
// A gap this long between two points breaks the track there: no line is
// drawn across a time the GPS said nothing, milliseconds.
inline constexpr std::int64_t kTrackGapMs = 3'000;
inline constexpr std::size_t kTrackMostPoints = kTrackSpanMs / kTrackStepMs + 1;

struct TrackPoint {
  GeoPosition position;
  std::int64_t atMs = 0;
  bool breaksBefore = false;  // the line from the point before is not drawn
};

class BoatTrack {
 public:
  // The boat at `position` at `atMs`: kept when it is kTrackStepMs after the
  // last point kept (or the first); points older than kTrackSpanMs before it
  // are let go. A time before the last point's starts the track anew.
  void Add(GeoPosition position, std::int64_t atMs);
  void Clear() { points_.clear(); }
  const std::deque<TrackPoint>& Points() const { return points_; }

 private:
  std::deque<TrackPoint> points_;
};

}  // namespace skerrit
