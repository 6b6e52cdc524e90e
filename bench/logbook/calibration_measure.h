// What known marks make of a logbook's fixed errors: each row converted
// uncorrected, with the known marks' calibration and with the fixed errors
// left out exactly (the floor), and the leave-one-out error of each way of
// interpolating the marks' residuals (the local plane's widths, and the
// inverse-distance mean of inverse_distance.h).
//
// Distances are metres; lane errors are lanes.
#pragma once

#include <cstdio>
#include <vector>

#include "engine/calibration.h"
#include "engine/calibration_fit.h"
#include "logbook_rows.h"

namespace skerrit::logbook {

// Converts every row three ways and prints, per chain and in all: within
// 50 m, within 150 m, the median error and the 95 % ellipse's coverage of
// each, and how many slip-free rows were flagged (check); then the
// calibration's summaries and the leave-one-out figures of the
// interpolations tried.
// The rows are corrected with `interpolation`.
void PrintCalibrationReport(std::FILE* out, const std::vector<LogbookRow>& rows,
                            const std::vector<KnownMark>& known,
                            const Interpolation& interpolation);

}  // namespace skerrit::logbook
