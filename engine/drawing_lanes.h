// Lane counts for drawing and for finding starts only: the lattice lines, the
// picture, and the walk along a line to the other crossings of two readings,
// each of which SolveFix then settles by the exact counts. The same
// quantity as LaneCountsAt (engine/readings.h), computed by algebra where
// that computes angles: the reduced latitude from its tangent by a square
// root, and the square of the cosine of each station's azimuth from the two
// components of its tangent, so no arc tangent, no cosine of an azimuth and
// no sine or cosine of the reduced latitude is left, and the arc over each
// chord by the series of the arc sine (the chord is under a tenth of the arc's
// diameter anywhere in the area). The counts agree with LaneCountsAt to about
// 1e-9 lane, far inside the 0.001 lane each vertex of a line keeps, but not
// to the last bit: a reading, a fix or any text the user reads comes from
// engine/readings.h.
//
// Positions are minutes of arc on the chain's datum (GeoPosition).
#pragma once

#include <array>

#include "engine/lane_gradient.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"

namespace skerrit {

// A chain with what the drawing counts need of each station beyond its
// prepared values, computed once.
struct DrawingChain {
  const PreparedChain* chain = nullptr;  // not owned; outlives this
  int stations = 4;                      // 3 on "0A", whose purple slave is a copy
  double sinLon[4] = {};                 // sine and cosine of each station's longitude
  double cosLon[4] = {};
  double radiusOverCosSq[4] = {};  // prime vertical radius over cos^2 of the latitude, metres
  double axisRatioSqOverTanBeta[4] = {};  // (b/a)^2 / tan(reduced latitude)
  double cosBetaEccSq[4] = {};            // cos(reduced latitude) * e^2
  double lanesPerMetre[4] = {};           // 1 / wavelength, by pattern; 0 for purple on "0A"
};

DrawingChain PrepareDrawing(const PreparedChain& chain);

// The lane counts of a position, by pattern (NaN for purple on "0A"), and
// the sine and cosine of its latitude and of each station's longitude minus
// its own, which the directions towards the stations are made of.
struct DrawingLanes {
  std::array<double, 4> counts;
  double primeVertical = 0.0;  // radius of curvature in the prime vertical there, metres
  double sinLat = 0.0;
  double cosLat = 0.0;
  double sinDlon[4] = {};
  double cosDlon[4] = {};
};

DrawingLanes DrawingLanesAt(const DrawingChain& chain, GeoPosition position);

// The gradient of each pattern's lane count where `lanes` was taken, lanes
// per metre east and north (entry 0 and purple on "0A" zero), from the
// directions towards the stations on the sphere of the prime vertical radius
// there: close enough to step along a line or to find a crossing, not to
// state an error.
std::array<LaneGradient, 4> DrawingGradients(const DrawingChain& chain, const DrawingLanes& lanes);

}  // namespace skerrit
