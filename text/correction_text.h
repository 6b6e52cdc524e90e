// The words of a correction of the fixed errors (engine/calibration.h), shared
// by the dialog and the batch converter: a hand correction typed in lanes,
// the Danish texts that say what was applied, and why a known mark was left
// out. Texts in UTF-8; numbers
// read and written without the process locale.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/calibration.h"

namespace skerrit {

// A hand correction larger than this is no fixed error but a slipped lane,
// lanes.
inline constexpr double kMostHandCorrectionLanes = 1.0;

// The warning of a hand correction that is no number within the range.
inline constexpr std::string_view kHandCorrectionWarning =
    "Korrektionen skal være et tal imellem -1,00 og +1,00 lane";

// The lanes of a typed correction: blanks and tabs around it, an optional
// sign ("+", "-" or the minus sign U+2212), digits with at most one decimal
// mark ("." or ","), at least one digit, within ±kMostHandCorrectionLanes.
// Anything else: none. "+0,12" and "+0.12" are both 0.12.
std::optional<double> ReadCorrectionLanes(std::string_view text);

// "+0.12", "-0.05", "+0.00": lanes with two decimals and a sign always (an
// ASCII one), for the converter's columns and the fields of the dialog.
std::string SignedLanesText(double lanes);

// The status line's part for the correction applied at a fix, its patterns
// those of `red`, `green` and `purple` (the readings it was applied to) that
// the correction corrects: "Korrigeret: rød +0.12, grøn −0.05 (8 kendte
// mærker, nærmeste 4 km)", or "(fast rettelse)" for the hand correction; the
// minus is U+2212, the nearest known mark in whole kilometres ("under 1 km"
// nearer). `kriged`: the known marks correct by kriging, said last within
// the brackets, "(8 kendte mærker, nærmeste 4 km, kriging)"; the dialog says
// it, the converter's rows leave it to its summary of the chain. Empty when
// it does not apply or corrects none of those patterns.
std::string CorrectedStatusText(const CorrectionAt& correction, bool red, bool green, bool purple,
                                bool kriged);

// Whether kriging corrects `chain` in `calibration`, not the plane through
// the marks near a position (ChainCalibrationSummary::kriged).
bool KrigingCorrects(const Calibration& calibration, ChainId chain);

// What a file of known marks gave, for the correction's dialog: the marks
// read and those of them left out, "8 kendte mærker læst, 1 udeladt".
std::string KnownMarksReadText(std::size_t read, std::size_t leftOut);

// Why a known mark was left out, in Danish: "ingen aflæsning", "positionen
// ligger uden for området", or for a slipped one how far its farthest
// pattern lies from its neighbours', lanes with two decimals, and the
// pattern's word: "afviger 1.02 lane (rød)".
std::string LeftOutReasonText(const LeftOutMark& mark);

}  // namespace skerrit
