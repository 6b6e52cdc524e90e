// The lane field of a chain for the lattice lines: the lane counts of a
// position and their gradients, the aims a vertex is placed within, the step
// onto a line and the test of a weak crossing. For the lattice lines' parts
// alone.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "engine/detail/lattice_frame.h"
#include "engine/drawing_lanes.h"
#include "engine/lattice_lines.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"

namespace skerrit::detail {

// A vertex is aimed at a quarter of the tolerance it is promised, and
// within a tenth of the deviation asked for: where the lanes are wide, a
// thousandth of a lane is metres, which the segments on either side of the
// vertex would take on.
inline constexpr double kVertexAim = kVertexLaneTolerance / 4.0;
inline constexpr double kVertexAimOfDeviation = 0.1;

// Whether a miss of `miss` lanes, where the count grows by `slope` lanes per
// metre, is within both aims.
inline bool WithinAim(double miss, double slope, double aimMetres) {
  return std::fabs(miss) <= kVertexAim && std::fabs(miss) <= aimMetres * std::fabs(slope);
}

// The lane counts of a position and how they grow there.
struct Probe {
  GeoPosition at;
  std::array<double, 4> lanes;
  std::array<Vec, 4> gradient;  // lanes per metre, by pattern
  Frame frame;                  // at `at`, from the sine and cosine the counts took
};

// Moved and Between with the frames of probes: no sine or cosine more.
inline GeoPosition MovedFrom(const Probe& from, Vec metres) {
  return {from.at.latMinutes + metres.north / from.frame.north,
          from.at.lonMinutes + metres.east / from.frame.east};
}

inline Vec BetweenProbes(const Probe& a, const Probe& b) {
  const Frame frame{0.5 * (a.frame.north + b.frame.north), 0.5 * (a.frame.east + b.frame.east)};
  return {(b.at.lonMinutes - a.at.lonMinutes) * frame.east,
          (b.at.latMinutes - a.at.latMinutes) * frame.north};
}

// The lane counts of a chain as a field over the ellipsoid: the drawing
// counts (engine/drawing_lanes.h) to find and follow the lines, the engine's
// own to measure them. A count grows with the distance from the master and
// shrinks with the distance from the slave, so its gradient is the
// difference of the unit vectors towards the slave and towards the master
// over the wavelength; the directions are taken on the sphere, which serves
// to find a line and to step along it.
class LaneField {
 public:
  enum class Counts { Drawing, Engine };

  LaneField(const PreparedChain& chain, Counts counts)
      : chain_(chain), drawing_(PrepareDrawing(chain)), counts_(counts) {}

  const PreparedChain& Chain() const { return chain_; }
  std::array<double, 4> Lanes(GeoPosition at) const {
    return counts_ == Counts::Drawing ? DrawingLanesAt(drawing_, at).counts
                                      : LaneCountsAt(chain_, at);
  }

  Probe At(GeoPosition at) const {
    DrawingLanes lanes = DrawingLanesAt(drawing_, at);
    if (counts_ == Counts::Engine)
      lanes.counts = LaneCountsAt(chain_, at);
    const double perMinute = lanes.primeVertical * MinutesToRadians(1.0);
    Probe probe{at, lanes.counts, {}, {perMinute, perMinute * lanes.cosLat}};
    const std::array<LaneGradient, 4> gradients = DrawingGradients(drawing_, lanes);
    for (std::size_t k = 1; k <= 3; ++k)
      probe.gradient[k] = {gradients[k].east, gradients[k].north};
    return probe;
  }

 private:
  const PreparedChain& chain_;
  DrawingChain drawing_;
  Counts counts_;
};

// The point where pattern `k` counts `level` lanes, within the aims
// (`aimMetres` across the line), reached by Newton's steps along the gradient
// from `start`; none when the steps do not settle.
std::optional<Probe> OntoLevel(const LaneField& field, GeoPosition start, std::size_t k,
                               double level, double aimMetres);

// The direction of the line through a probe, a unit vector with the higher
// counts on its right when `side` is 1, on its left when -1.
inline Vec Tangent(const Probe& probe, std::size_t k, double side) {
  const Vec g = probe.gradient[k];
  const double length = Length(g);
  return {side * g.north / length, -side * g.east / length};
}

// Whether pattern `k` crosses every other pattern of the chain at less than
// `degrees` at the probe: the cosine of each crossing above that of `degrees`
// (`weakCosine`), no angle computed.
struct WeakCrossing {
  double degrees;
  double weakCosine;
};

inline WeakCrossing WeakCrossingOf(double degrees) {
  return {degrees, std::cos(degrees / kDegreesPerRadian)};
}

bool CrossesWeakly(const PreparedChain& chain, const Probe& probe, std::size_t k,
                   WeakCrossing weak);

}  // namespace skerrit::detail
