// The alternative measured against the calibration's local plane
// (engine/calibration_fit.h): the residuals of the known marks within reach
// averaged with inverse-square-distance weights, 1 / (d^2 + (1 km)^2), so a
// mark on the position does not take all of the weight. Only its
// leave-one-out error is measured here; the rows are corrected by the plane.
//
// Residuals and errors are lanes; distances metres on the ellipsoid.
#pragma once

#include "engine/calibration.h"
#include "engine/chain.h"

namespace skerrit::logbook {

// The leave-one-out error of the inverse-distance mean over the used known
// marks of `chain` in `calibration`, root mean square over their readings,
// lanes; a mark with no other within reach keeps its whole residual, as in
// the calibration's own summary. 0 without a used mark.
double InverseDistanceLeaveOneOutLanes(const Calibration& calibration, ChainId chain);

}  // namespace skerrit::logbook
