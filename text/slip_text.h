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

// The converter's suggestions for a result, likeliest first: the change its
// position is the fix of, if any, then each alternative with its distance
// from the position, the readings as typed "som skrevet": "grøn 1D 30.748 →
// 1C 30.748 (zone); violet 1A 50.615 → 1A 51.615 (lane), 640 m", another
// crossing of two readings "anden skæring 55:53.666 10:08.905, 137 km". Empty
// where it names none.
std::string SlipSuggestions(const CalculationResult& result);

// The set of readings as typed, named among the alternatives.
inline constexpr std::string_view kAsTypedText = "som skrevet";

// Another crossing of two readings' lines, named among the alternatives with
// its latitude and longitude: "anden skæring 55:53.666 10:08.905, 137 km" in
// the converter's suggestion, "ved skæringen 55:53.666 10:08.905 (137 km
// derfra)" in the dialog's words.
inline constexpr std::string_view kOtherCrossingSuggestion = "anden skæring";
inline constexpr std::string_view kCrossingClause = "ved skæringen";

// A distance between two fixes as the suggestions show it: "640 m" below a
// kilometre (to ten metres), "14.8 km" below a hundred, "123 km" beyond.
std::string FixDistanceText(double metres);

// The dialog's question for the one slip that makes the readings agree:
// "Aflæsningerne passer ikke sammen. Passer de, hvis rød er 1C 3.934 i
// stedet for 1D 3.934 (en zone for meget)?". With `looseResidualLanes`, the
// residual of a typed set that agreed loosely (lanes; its size is shown, two
// decimals): "Aflæsningerne passer kun løst sammen (rest 0.31 lane). Passer
// de bedre, hvis …?".
// Each alternative is named after it, with how far its fix lies from the
// corrected one: "… (en zone for meget) eller violet er 1A 51.615 (640 m
// derfra)?", the readings as typed "eller som skrevet (14.8 km derfra)".
std::string SlipQuestion(const ReadingSlip& slip, std::optional<double> looseResidualLanes,
                         std::span<const CalculationResult::Alternative> alternatives = {});

// The status line after a correction: "Rød rettet fra 1D 3.934".
std::string CorrectedText(const ReadingSlip& slip);

// The status line of a fix whose readings as typed are the likeliest, where
// other sets would fit about as well: "Passer også, hvis rød er 1C 3.934
// (640 m derfra) eller grøn er 1B 46.081 (14.8 km derfra)"; where two
// readings' lines cross about as likely elsewhere: "Passer også ved
// skæringen 55:53.666 10:08.905 (137 km derfra)".
std::string AlternativesText(std::span<const CalculationResult::Alternative> alternatives);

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
