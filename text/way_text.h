// The Danish words of the way to a mark, for the dialog's status line and the
// chart: "Til mærket 3,25 sm, 245°: rød +2,35 lane, grøn −0,40 lane". Numbers
// with a decimal comma and the true minus sign (U+2212), written without the
// process locale. Texts in UTF-8.
#pragma once

#include <string>

#include "engine/way_to_mark.h"

namespace skerrit {

// "3,25 sm" below 10 nautical miles, "12,4 sm" from there on; "–" for a
// distance that is not finite. `metres` at least 0.
std::string NauticalMilesText(double metres);

// "245°", "007°": whole degrees true, three digits, 360 rounding to "000°";
// "–" for one that is not finite.
std::string BearingText(double degrees);

// "rød +2,35 lane, grøn −0,40 lane, violet +0,00 lane": each pattern that has
// lanes left, in pattern order, two decimals, the sign always written.
std::string LanesLeftText(const WayToMark& way);

// "Til mærket 3,25 sm, 245°: rød +2,35 lane, grøn −0,40 lane"; `target`
// names the mark ("mærket", "fixet"), the lanes left after the colon.
std::string WayText(const std::string& target, const WayToMark& way);

}  // namespace skerrit
