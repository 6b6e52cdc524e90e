// The rows of a file of marks converted for the picture by the converter's
// own steps (marks/row_calculation.h): the field rules in the dialog's tab
// order, then the shared Calculate with its slip search and the dialog's
// correction of the fixed errors. A row whose lat and lon are empty and whose
// WGS84 columns are not (a GPS's waypoint) is shifted onto the chains' datum
// by the dialog's fixed shift. Unlike the converter, a row without a chain (a
// waypoint of a GPS) takes the chain the picture shows. Pure: the same row
// always gives the same mark, from any thread.
#pragma once

#include <vector>

#include "engine/calibration.h"
#include "engine/chain.h"
#include "engine/error_ellipse.h"
#include "marks/mark_file.h"
#include "ui/chart/chart_mark.h"

namespace skerrit {

// One row; `calibration` (may be null) corrects its readings and must
// outlive the call; `laneSigma` is the reading error of the ellipse, lanes.
ChartMark ConvertMark(const marks::MarkRow& row, ChainId defaultChain,
                      const Calibration* calibration = nullptr,
                      double laneSigma = kDefaultLaneSigma);

// Every row, in file order, split over `threads` threads (at least one).
std::vector<ChartMark> ConvertMarks(const std::vector<marks::MarkRow>& rows, ChainId defaultChain,
                                    unsigned threads = 1, const Calibration* calibration = nullptr);

}  // namespace skerrit
