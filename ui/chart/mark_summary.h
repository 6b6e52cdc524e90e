// What a file of marks comes to, for the picture's window: the status line's
// Danish words, the words of one mark, and the area the converted marks cover.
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

// Why the first kRefusedLinesNamed refused rows were refused, one a line:
// "linje 6: chain: Kæde skal være 7B, 10B, 0A eller 9B"; empty without any.
std::string RefusedReasons(const std::vector<ChartMark>& marks);

// What a click on a mark shows, in Danish, one part a line: the name and the
// line, the chain and the position (a fix, or the position of the readings),
// the readings, the row's carried columns ("dybde: 12 m", one a line), the
// pair crossed and its 95 % ellipse, the status, the message.
std::string MarkDescription(const ChartMark& mark);

// The smallest box of latitude and longitude around the converted marks;
// none without one.
std::optional<LatticeRegion> MarksRegion(const std::vector<ChartMark>& marks);

}  // namespace skerrit
