// The record tests' shared helpers: a record at a position, with or without
// its readings, and the ground distance between two positions.
#pragma once

#include "engine/geometry.h"
#include "engine/position.h"
#include "engine/units.h"
#include "record/fix_record.h"
#include "record/lattice.h"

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

}  // namespace skerrit::test
