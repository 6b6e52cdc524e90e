// What a file of marks comes to, for the picture's window: the status line's
// Danish words and the area that the converted marks cover.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/geo_box.h"
#include "ui/chart/chart_mark.h"

namespace skerrit {

// The refused rows named by their lines at most.
inline constexpr std::size_t kRefusedLinesNamed = 5;

// "412 mærker, 3 at kontrollere, 2 afvist: linje 7, linje 19": the marks
// drawn (ok and check), those of them to check, and the refused rows with the
// first kRefusedLinesNamed lines ("og 4 flere" for the rest); parts that
// would count none are left out, and a file without rows reads "Ingen mærker".
std::string MarksSummary(const std::vector<ChartMark>& marks);

// The smallest box of latitude and longitude around the converted marks;
// none without one.
std::optional<LatticeRegion> MarksRegion(const std::vector<ChartMark>& marks);

}  // namespace skerrit
