// Known marks take out the lattice's fixed errors. Real readings carry, besides
// the reading error, fixed errors of a few hundredths to a few tenths of a
// lane per pattern that vary smoothly over the sea area. A known mark (a
// position known for certain, with the readings noted there) measures them
// where it lies: its residual is the reading as noted minus the reading
// computed at the true position, lanes.
//
// A calibration holds the residuals of each chain's known marks and, per
// chain, a constant correction typed by hand (from a correction sheet). The
// correction at a position is the lanes to add to readings typed there so
// that they become the theoretical lattice's: minus the residual that the
// chain's known marks within kCalibrationReachMetres predict there, or,
// where no known mark is within reach, the hand correction (none without
// one). A pattern that no known mark within reach has noted keeps the hand
// correction, or is not corrected. Positions are minutes of arc on the chains' datum;
// distances between a position and a mark are taken in the plane of metres
// east and north at their middle latitude, within a few metres of the
// ellipsoid's at 50 km. Pure: a built calibration is a value, safe to share
// between threads.
//
// Measured on a synthetic logbook (per chain a ground of 35 km radius, fixed
// errors of 0.05 to 0.35 lane, 25 known marks noted with 0.02 lane of noise,
// rows with 0.03, five seeds; bench/logbook): corrected, 84 to 92 % as many
// fixes lie within 50 m of the truth as with the fixed errors taken out
// exactly, and 97 to 99 % as many within 150 m.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/chain.h"
#include "engine/pattern.h"
#include "engine/position.h"

namespace skerrit {

// A known mark as its file gives it.
struct KnownMark {
  ChainId chain = Chain7B;
  GeoPosition position;  // the true position, minutes of arc, chains' datum
  // Lane reading texts in their standard form (as NormalizeReading writes
  // them), empty where not noted; purple always empty on "0A".
  std::string red, green, purple;
  std::string name;  // for messages and the picture; may be empty
};

// Constant corrections of one chain, lanes added to typed readings; a
// pattern without one is not corrected.
struct HandCorrection {
  ChainId chain = Chain7B;
  std::optional<double> red, green, purple;  // lanes, typically within ±0.5
};

// A known mark farther than this from a position does not correct it, metres.
inline constexpr double kCalibrationReachMetres = 50000.0;

// A known mark whose residual lies farther than this from what the other
// known marks near it predict is taken to be slipped and left out, lanes.
inline constexpr double kKnownMarkOutlierLanes = 0.5;

// Known marks needed within reach before the leave-one-out spread of the
// known marks replaces the typed lane error for the ellipse.
inline constexpr std::size_t kMarksForCalibratedError = 5;

// A known mark that could not be used, and why.
struct LeftOutMark {
  KnownMark mark;
  // Residuals from what its neighbours predict, lanes, per pattern (empty
  // where not noted); the one beyond kKnownMarkOutlierLanes is the slip.
  std::optional<double> redLanes, greenLanes, purpleLanes;
  std::string reason;  // in Danish, for the front ends: "afviger 1.02 lane (rød)"
};

// What a chain's known marks say of themselves: how many are used and left
// out, and the leave-one-out error before and after the correction (each
// mark's typed readings against its true position, uncorrected and corrected
// from the other marks), root mean square over the used marks.
struct ChainCalibrationSummary {
  ChainId chain = Chain7B;
  std::size_t used = 0;
  std::vector<LeftOutMark> leftOut;
  bool handCorrection = false;
  double lanesBefore = 0.0;   // lanes, all patterns together
  double lanesAfter = 0.0;    // lanes
  double metresBefore = 0.0;  // position error of the marks' fixes, metres
  double metresAfter = 0.0;   // metres
};

// The correction that applies at one position of one chain.
struct CorrectionAt {
  bool applies = false;  // false: no known mark within reach and no hand correction
  // Lanes added to typed readings of each pattern; none where nothing
  // corrects that pattern here (no known mark within reach noted it and the
  // hand correction gives none, or the chain has no such pattern).
  std::optional<double> red, green, purple;
  bool byHand = false;              // the hand correction, no known mark within reach
  std::size_t knownMarks = 0;       // known marks within reach
  std::optional<double> nearestKm;  // the nearest known mark, kilometres
  // The lane error left after the correction, from the known marks'
  // leave-one-out spread near the position, lanes; none with fewer than
  // kMarksForCalibratedError known marks within reach.
  std::optional<double> laneSigma;
};

// The lanes that `correction` adds to readings of `pattern`; none where it
// does not correct that pattern.
std::optional<double> CorrectionLanes(const CorrectionAt& correction, Pattern pattern);

class Calibration;

// How the residuals of the known marks within reach are interpolated: a
// plane through them, fitted by weights that fall off as a Gaussian of the
// distance (its width chosen per chain as the one of 6, 9, 13, 19, 28 and
// 40 km whose leave-one-out error on the chain's marks is least; its slopes
// pulled gently towards none, so that marks along a line give their mean),
// or their mean with inverse-square-distance weights. The default is what
// BuildCalibration uses; the other is there to be measured against it. On
// the logbook above the two came out alike: leave-one-out 0.028 to 0.030
// lane both, rows within 50 m 0.84 to 0.92 of the floor against 0.85 to
// 0.92, within 150 m 0.97 to 0.99 against 0.98 to 0.99. The plane is kept
// because it carries a gradient exactly, where the mean flattens it towards
// the marks' middle.
enum class InterpolationMethod { LocalPlane, InverseDistance };
struct Interpolation {
  InterpolationMethod method = InterpolationMethod::LocalPlane;
  double bandwidthMetres = 19000.0;  // the Gaussian's standard deviation, metres
  bool chooseBandwidth = true;       // by leave-one-out, from a few widths
  // The width is widened to the distance of the this-many-th nearest mark,
  // so that a position far from the marks is not a plane through two or
  // three of them stretched across the gap; 0: never widened (at most 16).
  std::size_t widthMarks = 4;
};

// Builds the calibration of `marks` (any chains mixed) and `hand` (at most
// one per chain; a later one replaces an earlier). Marks whose readings or
// position cannot be used ("ingen aflæsning", "positionen ligger uden for
// området"), and slipped marks, are left out and named in the summaries. A
// slipped mark is one whose residual lies more than kKnownMarkOutlierLanes
// from the weighted median of its neighbours' within reach (Gaussian weights
// of 20 km), or, with fewer than three neighbours, more than that from none:
// a median that a minority of slipped neighbours cannot move. They are left
// out together and the rest judged again, until none is.
//
// Each used mark's leave-one-out error (its residual against what the other
// marks predict at it) gives the summaries and CorrectionAt::laneSigma: near
// a position, the root mean square of the errors of the marks within reach,
// weighted as the interpolation weighs them there.
Calibration BuildCalibration(const std::vector<KnownMark>& marks,
                             const std::vector<HandCorrection>& hand);

// The same with another interpolation.
Calibration BuildCalibration(const std::vector<KnownMark>& marks,
                             const std::vector<HandCorrection>& hand,
                             const Interpolation& interpolation);

class Calibration {
 public:
  Calibration() = default;

  // The correction at `position` on `chain`; does not apply where nothing
  // corrects it.
  CorrectionAt At(ChainId chain, GeoPosition position) const;

  // Whether anything corrects `chain` anywhere.
  bool Corrects(ChainId chain) const;

  // One summary per chain that has known marks or a hand correction, in the
  // order of the chain table.
  const std::vector<ChainCalibrationSummary>& Summaries() const { return summaries_; }

  // The known marks used, for the picture.
  const std::vector<KnownMark>& UsedMarks() const { return used_; }

 private:
  friend Calibration BuildCalibration(const std::vector<KnownMark>&,
                                      const std::vector<HandCorrection>&, const Interpolation&);
  struct MarkResidual {
    KnownMark mark;
    GeoPosition position;
    double minuteEastMetres = 0.0, minuteNorthMetres = 0.0;  // metres in a minute there
    std::array<double, 4> lanes{};   // typed minus computed, lanes, by pattern; NaN where not noted
    double leaveOneOutSquare = 0.0;  // mean square of its leave-one-out errors, lanes^2
  };
  struct ChainMarks {
    std::vector<MarkResidual> marks;  // by latitude
    std::optional<HandCorrection> hand;
    Interpolation interpolation;
    // How fast the residuals part with distance: the square of their
    // gradient, lanes^2 per m^2; and the mean squared distance from a mark
    // to its nearest other, m^2.
    double gradientSquare = 0.0;
    double spacingSquare = 0.0;
  };
  struct Detail;  // the steps of building and interpolating, in the source

  std::array<ChainMarks, 4> chains_;
  std::vector<KnownMark> used_;
  std::vector<ChainCalibrationSummary> summaries_;
};

}  // namespace skerrit
