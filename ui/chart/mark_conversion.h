// The rows of a file of marks converted for the picture by the converter's
// own steps: the field rules in the dialog's tab order (TestFields), then the
// shared Calculate with its slip search. A row whose lat and lon are empty
// and whose WGS84 columns are not (a GPS's waypoint) is shifted onto the
// chains' datum by the dialog's fixed shift. Unlike the converter, a row
// without a chain (a waypoint of a GPS) takes the chain the picture shows.
// Pure: the same row always gives the same mark, from any thread.
#pragma once

#include <string_view>
#include <vector>

#include "engine/chain.h"
#include "engine/error_ellipse.h"
#include "marks/mark_file.h"
#include "ui/chart/chart_mark.h"

namespace skerrit {

// The converter's words for a refused chain and a WGS84 text that is no number.
inline constexpr std::string_view kMarkChainWarning = "Kæde skal være 7B, 10B, 0A eller 9B";
inline constexpr std::string_view kMarkDegreesWarning =
    "Skal være decimalgrader, f.eks. 56.1494 eller 56,1494";
// Two readings without a position whose lines cross twice within reach.
inline constexpr std::string_view kMarkTwoCrossingsWarning =
    "Kan ikke finde position! To positioner passer; angiv lat og lon";

// One row; `laneSigma` is the reading error of the ellipse, lanes.
ChartMark ConvertMark(const cli::MarkRow& row, ChainId defaultChain,
                      double laneSigma = kDefaultLaneSigma);

// Every row, in file order, split over `threads` threads (at least one).
std::vector<ChartMark> ConvertMarks(const std::vector<cli::MarkRow>& rows, ChainId defaultChain,
                                    unsigned threads = 1);

}  // namespace skerrit
