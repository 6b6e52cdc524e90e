// The --correction option: a chain's constant corrections from a correction
// sheet, "7B:red=+0.12,green=-0.05,purple=0", lanes added to the readings
// typed on that chain.
#pragma once

#include <string_view>

#include "engine/calibration.h"
#include "files/result.h"

namespace skerrit::convert {

// The hand correction of one --correction value: the chain's name (any
// case), a colon, then one or more of red, green and purple, each once, "="
// and lanes as ReadCorrectionLanes reads them (a point or a comma), the
// pairs separated by commas; no purple on "0A". Fails with what is wrong.
files::Result<HandCorrection> ParseCorrectionOption(std::string_view text);

}  // namespace skerrit::convert
