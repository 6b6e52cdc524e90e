// The fit of known marks' residuals: at a position, a plane through the
// residuals of the known marks within reach (the nearest of them, found in
// the chain's index, engine/mark_index.h), weighted by a Gaussian of the
// distance, and the choice of the Gaussian's width by leave-one-out.
//
// A residual is a reading as noted at a known mark minus the reading computed
// at its true position, lanes, by pattern (IndexOf), NaN where not noted.
// Positions are minutes of arc on the chains' datum; distances between a
// position and a mark are taken in the plane of metres east and north at
// their middle latitude, within a few metres of the ellipsoid's at 50 km.
// Pure: plain values in and out.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/chain.h"
#include "engine/mark_index.h"
#include "engine/pattern.h"
#include "engine/position.h"

namespace skerrit {

// A known mark farther than this from a position does not correct it, metres.
inline constexpr double kCalibrationReachMetres = 50000.0;

// The correction at a position, and each mark's leave-one-out, is told by at
// most this many of the marks within reach, the nearest: where more lie
// within reach, the nearest are within a few km and the Gaussian's far tail
// adds nothing they do not tell, while each more would cost the time of all.
inline constexpr std::size_t kMostNeighbourMarks = 32;

// How the residuals of the known marks within reach are interpolated: a
// plane through them, fitted by weights that fall off as a Gaussian of the
// distance (its width chosen per chain as the one of 6, 9, 13, 19, 28 and
// 40 km whose leave-one-out error on the chain's marks is least; its slopes
// pulled gently towards none, so that marks along a line give their mean).
// The default is what BuildCalibration uses; the others are there to be
// measured against it (bench/logbook), as is the mean of the residuals with
// inverse-square-distance weights, which came out alike on the synthetic
// logbook (docs/performance.md). The plane is kept because it carries a
// gradient exactly, where the mean flattens it towards the marks' middle.
struct Interpolation {
  double bandwidthMetres = 19000.0;  // the Gaussian's standard deviation, metres
  bool chooseBandwidth = true;       // by leave-one-out, from a few widths
  // The width is widened to the distance of the this-many-th nearest mark,
  // so that a position far from the marks is not a plane through two or
  // three of them stretched across the gap; 0: never widened (at most 16).
  std::size_t widthMarks = 4;
  // Which of the plane and kriging (engine/calibration_kriging.h) corrects
  // a chain: the one whose leave-one-out error is less, or one of them.
  enum class Choice { Lesser, Plane, Kriging };
  Choice choice = Choice::Lesser;
};

// The patterns of `chain`: red and green, and purple where it has one.
const std::vector<Pattern>& PatternsOfChain(ChainId chain);

// Residuals by pattern (IndexOf), lanes; NaN where none.
using PatternLanes = std::array<double, 4>;

// The residuals of one known mark, and where it lies.
struct MarkResidual {
  GeoPosition position;                                    // minutes of arc
  double minuteEastMetres = 0.0, minuteNorthMetres = 0.0;  // metres in a minute there
  PatternLanes lanes{};  // typed minus computed, lanes; NaN where not noted
};

// A mark's residual at `position`, its lanes all NaN.
MarkResidual MarkResidualAt(GeoPosition position);

// The distance in which a variogram's scale is given, metres.
inline constexpr double kVariogramUnitMetres = 10000.0;

// How one pattern's residuals on a chain part with distance, from pairs of
// its known marks: the semivariance of two residuals h metres apart (half
// the mean square of their difference), lanes^2, as
//   nuggetSquare + scaleSquare * (h / kVariogramUnitMetres)^power.
// The nugget is what no distance between the marks explains: their own
// reading error, and what the fixed errors do over less than the marks'
// spacing, which the marks cannot tell apart.
struct ResidualVariogram {
  bool fitted = false;        // false: too few pairs to tell
  double nuggetSquare = 0.0;  // lanes^2
  double scaleSquare = 0.0;   // lanes^2 at kVariogramUnitMetres, beyond the nugget
  double power = 2.0;         // of the distance: 1 (a field that steps), 1.5 or 2 (one that bends)
  // The semivariance at `metres` (> 0), lanes^2.
  double SemivarianceAt(double metres) const;
};

// How fast the covariance of kriging (engine/calibration_kriging.h) falls
// with distance d, for a length scale l.
enum class KrigingKernel {
  Exponential,  // exp(-d/l): a field that may step
  Matern32,     // (1 + sqrt3 d/l) exp(-sqrt3 d/l): one that bends
};

// A chain's kriging, as ChooseKriging fits it.
struct KrigingFit {
  bool fitted = false;  // false: too few marks, or not tried
  KrigingKernel kernel = KrigingKernel::Exponential;
  double lengthMetres = 10000.0;  // the kernel's length scale, metres
  double noiseShare = 0.1;        // each mark's noise variance over the field's, > 0
  // The field's variance by pattern (IndexOf), lanes^2.
  std::array<double, 4> fieldSquare{};
};

// The known marks of one chain, fitted.
struct ChainFit {
  std::vector<MarkResidual> marks;              // by latitude
  MarkIndex index;                              // of the marks' positions, in their order
  Interpolation interpolation;                  // the width chosen
  std::array<ResidualVariogram, 4> variograms;  // of its patterns' residuals (IndexOf)
  KrigingFit kriging;                           // fitted where it was tried
  // Whether kriging corrects the chain instead of the plane: its
  // leave-one-out error was the less.
  bool krige = false;
};

// A neighbour of a position: a known mark within reach, where it lies
// from the position and how much it weighs there.
struct Neighbour {
  std::size_t index = 0;           // into the marks
  double distanceMetres = 0.0;     // metres
  double east = 0.0, north = 0.0;  // metres from the position
  double weight = 0.0;             // in the interpolation, set by Weigh
};

// An index of the positions of `marks`, in their order.
MarkIndex MarkIndexOf(const std::vector<MarkResidual>& marks);

// The marks (by latitude) within kCalibrationReachMetres of `position`, but
// the one at index `leftOut`, found by a scan of the latitude band that can
// hold them: what NeighboursOf finds with the index, all of them.
std::vector<Neighbour> AllNeighboursOf(const std::vector<MarkResidual>& marks, GeoPosition position,
                                       std::size_t leftOut);

// The `most` nearest of AllNeighboursOf(marks, position, leftOut), found in
// `index` (MarkIndexOf(marks)), in the order of the marks; all of them where no
// more lie within reach.
std::vector<Neighbour> NeighboursOf(const std::vector<MarkResidual>& marks, const MarkIndex& index,
                                    GeoPosition position, std::size_t leftOut,
                                    std::size_t most = kMostNeighbourMarks);

// Sets the neighbours' weights for `how`; the kernel's width used, metres
// (`how`'s width, widened as Interpolation::widthMarks says).
double Weigh(std::vector<Neighbour>& neighbours, const Interpolation& how);

// The residual of each pattern that the weighed neighbours predict at the
// position, the plane's value there with x and y in `widthMetres`, lanes;
// NaN where no neighbour has that pattern.
PatternLanes PredictResiduals(const std::vector<MarkResidual>& marks,
                              const std::vector<Neighbour>& neighbours, double widthMetres);

// Each mark's residual minus what the other marks predict at it (its
// NeighboursOf, `index` over `marks`), lanes, by mark and pattern; NaN where
// it has no reading or no other mark within reach has one. Only `patterns`
// are filled.
using LeaveOneOutErrors = std::vector<PatternLanes>;
LeaveOneOutErrors LeaveOneOut(const std::vector<MarkResidual>& marks, const MarkIndex& index,
                              const std::vector<Pattern>& patterns, const Interpolation& how);

// Sets `chain.interpolation`: `interpolation`, its width, where it is to be
// chosen, the one of the widths tried whose leave-one-out errors are least
// (`chain.index` over its marks; each mark's neighbours sought once for all
// the widths). Those errors.
LeaveOneOutErrors ChooseInterpolation(ChainFit& chain, const std::vector<Pattern>& patterns,
                                      const Interpolation& interpolation);

// Known marks of a chain needed before their pairs tell how its residuals
// part with distance (FitVariogram), and so the lane error a correction
// leaves (PredictionError); as many pairs within reach are needed too.
inline constexpr std::size_t kMarksForCalibratedError = 5;

// The pairs of marks within reach of each other that a variogram is fitted
// from, at most: beyond this, every k-th pair in the order of the marks is
// taken, k as small as keeps them within it, a share of all pairs that
// stands for them at every distance.
inline constexpr std::size_t kMostVariogramPairs = 1 << 19;

// Sets the chain's variograms, one per pattern, from the pairs of its marks
// within kCalibrationReachMetres of each other that both noted the pattern
// (all of them, or a share of them as kMostVariogramPairs says): for each
// power, the nugget and scale of least squares over the pairs'
// semivariances (neither negative), the power whose fit is closest kept.
// None fitted with fewer than kMarksForCalibratedError marks or pairs.
void FitVariogram(ChainFit& chain, const std::vector<Pattern>& patterns);

// The lane error left at a position after the correction of the weighed
// `neighbours` (Weigh), lanes: the standard deviation, for a field whose
// residuals part as the chain's variograms say, of the fixed error there
// less the mean of the neighbours' residuals, weighted as they weigh there:
//   2 sum w_i g(d_i) - sum_{i != j} w_i w_j g(d_ij),
// w_i the weights summing to one, g the semivariance, d_i a mark's distance
// from the position and d_ij two marks' from each other; that of the
// pattern whose residuals part the most. It grows with the distance to the
// marks as the residuals part with distance. The plane the correction fits
// (PredictResiduals) follows a gradient across the marks where the mean does
// not; its error is taken to be no larger than the mean's (a variogram of
// the residuals cannot tell a gradient from a bend, and the formula with the
// plane's own weights is blind to the first). The reading error of the
// readings corrected is not in it. None where no variogram is fitted or no
// neighbour is given.
std::optional<double> PredictionError(const ChainFit& chain,
                                      const std::vector<Neighbour>& neighbours);

}  // namespace skerrit
