// The build of a calibration (engine/calibration.h) from known marks and hand
// corrections: each mark's residuals, the slipped marks left out, the fit of
// the rest (engine/calibration_fit.h) and its leave-one-out errors.
//
// Positions are minutes of arc on the chains' datum; residuals and errors are
// lanes. Pure: the same marks give the same calibration.
#pragma once

#include <vector>

#include "engine/calibration.h"
#include "engine/calibration_fit.h"

namespace skerrit {

// A known mark whose residual lies farther than this from what the other
// known marks near it predict is taken to be slipped and left out, lanes.
inline constexpr double kKnownMarkOutlierLanes = 0.5;

// Builds the calibration of `marks` (any chains mixed) and `hand` (at most
// one per chain; a later one replaces an earlier). Marks whose readings or
// position cannot be used (LeftOutReason::NoReading, OutsideArea), and
// slipped marks, are left out and named in the summaries. A slipped mark is
// one whose residual lies more than kKnownMarkOutlierLanes from the weighted
// median of its neighbours' within reach (Gaussian weights of 20 km), or,
// with fewer than three neighbours, more than that from none: a median that a
// minority of slipped neighbours cannot move. They are left out together and
// the rest judged again, until none is.
//
// Each used mark's leave-one-out error (its residual against what the other
// marks predict at it) gives the summaries and the leave-one-out
// corrections; the pairs of used marks give each pattern's variogram
// (FitVariogram), from which Calibration::LaneErrorAt tells the lane error
// left at a position.
Calibration BuildCalibration(const std::vector<KnownMark>& marks,
                             const std::vector<HandCorrection>& hand);

// The same with another interpolation.
Calibration BuildCalibration(const std::vector<KnownMark>& marks,
                             const std::vector<HandCorrection>& hand,
                             const Interpolation& interpolation);

}  // namespace skerrit
