// The known marks' leave-one-out error in metres of a fix: each used mark's
// fix from its typed readings, uncorrected and corrected by what the other
// known marks predict at it, against its true position. It calculates those
// fixes (engine/calculation.h), so it stands above the calculation, which
// takes the calibration (engine/calibration.h) as it is.
//
// Distances are metres on the ellipsoid; root mean square over the used marks
// whose fix is found both ways.
#pragma once

#include "engine/calibration.h"
#include "engine/chain.h"

namespace skerrit {

struct CalibrationMetres {
  double before = 0.0;  // the marks' fixes uncorrected, metres; 0 without a fix
  double after = 0.0;   // corrected by leave-one-out, metres; 0 without a fix
};

// The leave-one-out error in metres of the used known marks of `chain`.
CalibrationMetres LeaveOneOutMetres(const Calibration& calibration, ChainId chain);

}  // namespace skerrit
