// How good a fix is: the 95 % error ellipse of a position crossed from two
// patterns, and the angle at which their lines cross there.
//
// Reading errors are taken as independent and normal with the same standard
// deviation in both patterns, in lanes. At the position, with a0 the azimuth
// (SectionAzimuth) towards the master and ak towards slave k, and wk the
// pattern's wavelength in metres, the lane count of pattern k grows by
// gk = ((sin ak - sin a0) / wk, (cos ak - cos a0) / wk) lanes per metre east
// and north. With J the matrix of the pair's two gradients as rows, the
// position's covariance is sigma^2 J^-1 J^-T, square metres; the 95 % ellipse
// has semi-axes sqrt(5.991) times the square roots of its eigenvalues.
#pragma once

#include <optional>

#include "engine/chain.h"
#include "engine/pattern.h"

namespace skerrit {

// A typical daytime reading error, lanes (standard deviation).
inline constexpr double kDefaultLaneSigma = 0.05;

// The chi-square value of two degrees of freedom that 95 % of errors stay below.
inline constexpr double kChiSquare95TwoDegrees = 5.991;

// Two lines that cross at less than this are a weak crossing, degrees: there
// the straight-line ellipse is too small for what the curved lines allow.
inline constexpr double kWeakCrossingDegrees = 5.0;

struct ErrorEllipse {
  double semiMajorMetres;  // semi-major axis of the 95 % ellipse, metres
  double semiMinorMetres;  // semi-minor axis, metres
  double
      majorAzimuthDegrees;  // direction of the major axis, degrees clockwise from north, [0, 180)
  double crossingAngleDegrees;  // angle between the two lines of position, degrees, [0, 90]
};

// The ellipse of a fix crossed from `pair` (RedGreen, RedPurple or
// GreenPurple) of `chain` at (`latMinutes`, `lonMinutes`), minutes of arc,
// for a reading error of `laneSigma` lanes in each pattern. None when the two
// gradients are parallel (the crossing has no width, as on the baseline's
// extension or with the two coincident slaves of "0A"), when a figure is not
// finite, or for a pair or chain outside the table. Pure.
std::optional<ErrorEllipse> FixErrorEllipse(ChainId chain, PatternPair pair, double latMinutes,
                                            double lonMinutes, double laneSigma);

}  // namespace skerrit
