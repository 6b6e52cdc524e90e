// The Danish words of a slipped reading (see ReadingSlip) and of the other
// notes on a fix, shared by the dialog and the batch converter. Texts in
// UTF-8; numbers written without the process locale. The dialog's question,
// warning and status lines keep each reading on one line, its blank a
// no-break space (text/unbroken_text.h); the converter's suggestion keeps the
// blank.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/calculation.h"
#include "engine/pattern.h"

namespace skerrit {

// "rød", "grøn", "violet"; empty for a value that is not a pattern.
std::string_view PatternWord(Pattern pattern);

// The reading of a slip as typed and as corrected, reading texts ("1D 3.934",
// "1C 3.934").
std::string TypedReadingText(const ReadingSlip& slip);
std::string CorrectedReadingText(const ReadingSlip& slip);

// The converter's suggestion: "rød 1D 3.934 → 1C 3.934 (zone)", the kind
// "zone", "lane" or "ti lanes".
std::string SlipSuggestion(const ReadingSlip& slip);

// The suggestions of `slips`, at most kMostSlipsNamed of them, joined by
// kSuggestionSeparator; empty for none.
std::string SlipSuggestions(std::span<const ReadingSlip> slips);
inline constexpr std::string_view kSuggestionSeparator = "; ";

// The dialog's question for the one slip that makes the readings agree:
// "Aflæsningerne passer ikke sammen. Passer de, hvis rød er 1C 3.934 i
// stedet for 1D 3.934 (en zone for meget)?". With `looseResidualLanes`, the
// residual of a typed set that agreed loosely (lanes; its size is shown, two
// decimals): "Aflæsningerne passer kun løst sammen (rest 0.31 lane). Passer
// de bedre, hvis …?".
std::string SlipQuestion(const ReadingSlip& slip, std::optional<double> looseResidualLanes);

// The status line after a correction: "Rød rettet fra 1D 3.934".
std::string CorrectedText(const ReadingSlip& slip);

// A refusal naming the slips that would each make the readings agree, at
// most kMostSlipsNamed: "Aflæsningerne passer ikke sammen. De passer, hvis
// rød er 1C 3.934, grøn er 1B 46.081 eller violet er 1A 50.685."
std::string SlipsWarning(std::span<const ReadingSlip> slips);

// The status line of a fix whose readings agree loosely as typed, where
// several slips would each make them agree better: "Passer bedre, hvis rød er
// 1C 3.934 eller grøn er 1B 46.081", at most kMostSlipsNamed.
std::string BetterSlipsText(std::span<const ReadingSlip> slips);

// Said of a fix, or a position's readings, whose ellipse holds the allowance
// for the fixed errors, nothing having corrected the readings.
inline constexpr std::string_view kUncorrectedText = "uden korrektion";

// Said of a fix whose two lines cross at a flat angle.
inline constexpr std::string_view kWeakCrossingText = "svag skæring";

// Said of a fix, or a position's readings, outside the chain's coverage.
inline constexpr std::string_view kOutsideCoverageText = "uden for kædens dækning";

// A position's reading not written, before its pattern's start: "violet
// 0.097 lane før mønstrets start, ikke skrevet", three decimals.
std::string BeforeStartText(const ReadingBeforeStart& reading);

// A fix far from its approximate position: "42 km fra den anslåede
// position", whole kilometres.
std::string FarFixText(double distanceKm);

// Whether a fix is far enough from its approximate position to say so.
bool IsFarFix(const CalculationResult& result);

}  // namespace skerrit
