/*
 * Keeps the track as a deque in time order: Add appends at the back, drops old points from the
 * front and marks where the line is interrupted.
 */
#include "ui/chart/boat_track.h"

namespace skerrit {

void BoatTrack::Add(GeoPosition position, std::int64_t atMs) {
  if (!points_.empty() && atMs < points_.back().atMs)
    points_.clear();
  if (!points_.empty() && atMs - points_.back().atMs < kTrackStepMs)
    return;
  const bool gap = !points_.empty() && atMs - points_.back().atMs >= kTrackGapMs;
  points_.push_back({position, atMs, gap});
  // The point just added is never too old itself, so this stops before the deque is empty.
  while (points_.front().atMs < atMs - kTrackSpanMs)
    points_.pop_front();
  // The front has no point before it now, so a break it carried has no meaning.
  points_.front().breaksBefore = false;
}

}  // namespace skerrit
