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
//
// That is the ellipse of straight lines. Where the two lines cross at a weak
// angle (below kWeakCrossingDegrees) it is long and two things it leaves out
// matter. First, the azimuths' gradients miss those of the lane counts by a
// few parts in a thousand, which at such an angle turns the lines' angle by a
// tenth or more: there the gradients are the lane counts' own (central
// differences over 10 m), and so are the crossing angle, the semi-minor axis
// and the azimuth. Second, over the ellipse's length the lines bend, so a
// reading error moves the fix farther one way than straight lines say, and
// can make the two crossings of the lines (the fix and one a little along
// them) meet. So the major axis is widened: the second pattern's lanes along
// the first pattern's line are taken as a parabola through the fix and two
// points of the line a straight semi-major axis either side (at most 100 km),
// the fix moved on it by the reading error that moves it one semi-major axis
// on straight lines, either way, and the farther of the two kept; when one
// way the lines would no longer cross, the axis reaches over the other
// crossing and its own straight-line reach. It is never shorter than the
// straight lines'.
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
// the straight-line ellipse is too small for what the curved lines allow, and
// FixErrorEllipse widens it. Measured on synthetic logbooks (noise of 0.025,
// 0.05 and 0.1 lane, the ellipse for the same): the straight-line ellipse held
// 90 to 92 % of the truths of two readings below 5 degrees and 92.6 to 93.6 %
// from 5 to 10 degrees, against 94.2 to 94.4 % above 10.
inline constexpr double kWeakCrossingDegrees = 10.0;

struct ErrorEllipse {
  double semiMajorMetres;  // semi-major axis of the 95 % ellipse, metres
  double semiMinorMetres;  // semi-minor axis, metres
  double
      majorAzimuthDegrees;  // direction of the major axis, degrees clockwise from north, [0, 180)
  double crossingAngleDegrees;  // angle between the two lines of position, degrees, [0, 90]
};

// Whether the ellipse's two lines cross at less than kWeakCrossingDegrees.
inline bool IsWeakCrossing(const ErrorEllipse& ellipse) {
  return ellipse.crossingAngleDegrees < kWeakCrossingDegrees;
}

// The ellipse of a fix crossed from `pair` (RedGreen, RedPurple or
// GreenPurple) of `chain` at (`latMinutes`, `lonMinutes`), minutes of arc,
// for a reading error of `laneSigma` lanes in each pattern. None when the two
// gradients are parallel (the crossing has no width, as on the baseline's
// extension or with the two coincident slaves of "0A"), when a figure is not
// finite, or for a pair or chain outside the table. Pure.
std::optional<ErrorEllipse> FixErrorEllipse(ChainId chain, PatternPair pair, double latMinutes,
                                            double lonMinutes, double laneSigma);

// The ellipse of FixErrorEllipse, widened where the lane field is far from
// linear over it: near the master's rear, where both lane counts are near
// their pattern's start and the two lines can cross twice a few kilometres
// apart, near a slave on its baseline's extension, and at flat crossings.
// The two lines are moved by the 95 % reading error in eight directions
// around its circle (sqrt(kChiSquare95TwoDegrees) laneSigma in the two
// readings) and their crossings solved on the lane counts themselves; where
// each lies within 5 % of the reading error of where straight lines put it
// the ellipse is FixErrorEllipse's, figure for figure. Else its axes reach
// the farthest crossing along and across and grow together until all lie
// inside, and where the moved lines no longer cross near the fix the major
// axis reaches over their other crossing as well. Never smaller than
// FixErrorEllipse's; none where that is none. Pure; costs four evaluations
// of the lane counts where the field is near linear (half the circle: a
// bend misses the straight lines alike both ways), a few dozen more where
// it bends.
std::optional<ErrorEllipse> BendingFieldErrorEllipse(ChainId chain, PatternPair pair,
                                                     double latMinutes, double lonMinutes,
                                                     double laneSigma);

}  // namespace skerrit
