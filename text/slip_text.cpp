/*
 * Builds the Danish sentences and suggestions about a fix from lane counts, patterns and
 * distances. Two styles share the same reading texts: the suggestions join them with ordinary
 * blanks, while the question and status lines pass readings through UnbrokenText first. Both
 * styles write an alternative in the same order of choice: a changed reading if it has a slip,
 * else another crossing, else the readings as typed. The functions keep no state, so they can be
 * called in any order.
 */
#include "text/slip_text.h"

#include <algorithm>
#include <cmath>

#include "engine/units.h"
#include "text/angle_text.h"
#include "text/decimal.h"
#include "text/pattern_words.h"
#include "text/reading_text.h"
#include "text/unbroken_text.h"

namespace skerrit {
namespace {

constexpr int kResidualDecimals = 2;

// The kind as the converter's suggestion names it.
std::string_view KindWord(SlipKind kind) {
  switch (kind) {
    case SlipKind::Zone:
      return "zone";
    case SlipKind::Lane:
      return "lane";
    case SlipKind::TenLanes:
      return "ti lanes";
  }
  // Reached for a value outside the three kinds; the suggestion then shows empty brackets.
  return {};
}

// "en zone for meget", "ti lanes for lidt": how the typed reading is off.
std::string ExcessWords(const ReadingSlip& slip) {
  std::string words;
  switch (slip.kind) {
    case SlipKind::Zone:
      words = "en zone";
      break;
    case SlipKind::Lane:
      words = "en lane";
      break;
    case SlipKind::TenLanes:
      words = "ti lanes";
      break;
  }
  // The kind gives the size and the sign of excess the direction, so a zone slip with a positive
  // excess reads "en zone for meget".
  return words + (slip.excess > 0 ? " for meget" : " for lidt");
}

// The readings of the dialog's words, which a label wraps: each one piece.
std::string ShownTyped(const ReadingSlip& slip) {
  // Only the reading goes through UnbrokenText, not the whole sentence, which must still have
  // ordinary blanks where the label can wrap.
  return UnbrokenText(TypedReadingText(slip));
}
std::string ShownCorrected(const ReadingSlip& slip) {
  return UnbrokenText(CorrectedReadingText(slip));
}

// "rød er 1C 3.934"
std::string CorrectedClause(const ReadingSlip& slip) {
  return std::string(PatternWord(slip.pattern)) + " er " + ShownCorrected(slip);
}

// "55:53.666 10:08.905": where another crossing lies.
std::string CrossingPlace(GeoPosition position) {
  return FormatAngleText(position.latMinutes) + " " + FormatAngleText(position.lonMinutes);
}

// "violet er 1A 51.615 (640 m derfra)", "som skrevet (14.8 km derfra)",
// "ved skæringen 55:53.666 10:08.905 (137 km derfra)"
std::string AlternativeClause(const CalculationResult::Alternative& alternative) {
  // The order of the tests matters: a slip is used whenever there is one, crossing is looked at
  // only without it, and what remains is the set as typed.
  const std::string set = alternative.slip       ? CorrectedClause(*alternative.slip)
                          : alternative.crossing ? std::string(kCrossingClause) + " " +
                                                       CrossingPlace(alternative.position)
                                                 : std::string(kAsTypedText);
  return set + " (" + UnbrokenText(FixDistanceText(alternative.distanceMetres)) + " derfra)";
}

// "a, b eller c"
std::string Listed(std::span<const CalculationResult::Alternative> alternatives) {
  std::string text;
  for (std::size_t i = 0; i < alternatives.size(); ++i) {
    // The last item is joined by "eller" and the earlier ones by commas. With two items the second
    // is already the last, which gives "a eller b" with no comma.
    if (i > 0)
      text += i + 1 == alternatives.size() ? " eller " : ", ";
    text += AlternativeClause(alternatives[i]);
  }
  return text;
}

std::string Capitalised(std::string_view word) {
  std::string text(word);
  // Works on one byte, so only an ASCII first letter changes; "rød" becomes "Rød" and the bytes of
  // the "ø" are untouched. A word starting with a multi-byte letter would stay as it is.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace

std::string_view PatternWord(Pattern pattern) {
  const std::optional<PatternWords> words = WordsOf(pattern);
  // The view outlives the local optional because it points at a literal in the word table, not
  // into the optional.
  return words ? words->danishWord : std::string_view{};
}

std::string TypedReadingText(const ReadingSlip& slip) {
  // The slip holds a lane count, not the characters the user entered, so the text comes back in
  // standard form with three decimals.
  return LaneReadingText(slip.typed, slip.pattern);
}

std::string CorrectedReadingText(const ReadingSlip& slip) {
  return LaneReadingText(slip.corrected, slip.pattern);
}

std::string SlipSuggestion(const ReadingSlip& slip) {
  return std::string(PatternWord(slip.pattern)) + " " + TypedReadingText(slip) + " → " +
         CorrectedReadingText(slip) + " (" + std::string(KindWord(slip.kind)) + ")";
}

std::string SlipSuggestions(std::span<const ReadingSlip> slips) {
  std::string text;
  // Slips beyond the limit are dropped without a sign in the text, so the order of the span
  // decides which ones are named.
  for (std::size_t i = 0; i < std::min(slips.size(), kMostSlipsNamed); ++i) {
    if (i > 0)
      text += kSuggestionSeparator;
    text += SlipSuggestion(slips[i]);
  }
  return text;
}

std::string FixDistanceText(double metres) {
  constexpr double kMetresShownTo = 10.0;
  constexpr double kKilometresWithDecimal = 100.0;
  // The rounded value, not the raw one, is compared with a kilometre. 996 m rounds to 1000 and
  // goes on to read "1.0 km"; testing 996 itself would print "1000 m".
  if (std::round(metres / kMetresShownTo) * kMetresShownTo < kMetresPerKilometre)
    return FormatFixed(std::round(metres / kMetresShownTo) * kMetresShownTo, 0) + " m";
  const double km = metres / kMetresPerKilometre;
  // The decimal is chosen on the rounded value too: 99.96 km rounds to 100.0 and reads "100 km",
  // not "100.0 km", while 99.94 km reads "99.9 km".
  return FormatFixed(km, std::round(km * 10.0) / 10.0 < kKilometresWithDecimal ? 1 : 0) + " km";
}

std::string SlipSuggestions(const CalculationResult& result) {
  std::string text;
  // The first slip is named only when the position rests on its correction. It carries no
  // distance, since the distances of the alternatives are measured from that position.
  if (result.corrected && !result.slips.empty())
    text = SlipSuggestion(result.slips.front());
  for (const CalculationResult::Alternative& alternative : result.alternatives) {
    // Tests the text, not the index, because the first alternative needs a separator only if a
    // correction was written before it.
    if (!text.empty())
      text += kSuggestionSeparator;
    text += alternative.slip ? SlipSuggestion(*alternative.slip)
            : alternative.crossing
                ? std::string(kOtherCrossingSuggestion) + " " + CrossingPlace(alternative.position)
                : std::string(kAsTypedText);
    text += ", " + FixDistanceText(alternative.distanceMetres);
  }
  return text;
}

std::string SlipQuestion(const ReadingSlip& slip, std::optional<double> looseResidualLanes,
                         std::span<const CalculationResult::Alternative> alternatives) {
  std::string change =
      CorrectedClause(slip) + " i stedet for " + ShownTyped(slip) + " (" + ExcessWords(slip) + ")";
  // The alternatives follow the main change inside the same question, so one "?" closes them all.
  // Two of them give "… eller a eller b?".
  if (!alternatives.empty())
    change += " eller " + Listed(alternatives);
  change += "?";
  // No residual means that the readings did not agree at all; a residual means that they agreed
  // loosely and the wording asks for a better fit.
  if (!looseResidualLanes)
    return "Aflæsningerne passer ikke sammen. Passer de, hvis " + change;
  // The sign of the residual is dropped, as only its size is shown: -0.312 reads "rest 0.31 lane".
  return "Aflæsningerne passer kun løst sammen (rest " +
         FormatFixed(std::fabs(*looseResidualLanes), kResidualDecimals) +
         " lane). Passer de bedre, hvis " + change;
}

std::string CorrectedText(const ReadingSlip& slip) {
  return Capitalised(PatternWord(slip.pattern)) + " rettet fra " + ShownTyped(slip);
}

std::string AlternativesText(std::span<const CalculationResult::Alternative> alternatives) {
  // The first alternative decides the opening for the whole list, so crossings and changed
  // readings are not expected together. A crossing brings its own "ved skæringen" and takes no
  // "hvis". The list should hold at least one item, or the sentence ends after its opening.
  const bool crossings = !alternatives.empty() && alternatives.front().crossing;
  return (crossings ? "Passer også " : "Passer også, hvis ") + Listed(alternatives);
}

std::string BeforeStartText(const ReadingBeforeStart& reading) {
  return std::string(PatternWord(reading.pattern)) + " " + FormatFixed(reading.lanes, 3) +
         " lane før mønstrets start, ikke skrevet";
}

std::string FarFixText(double distanceKm) {
  return FormatFixed(distanceKm, 0) + " km fra den anslåede position";
}

bool IsFarFix(const CalculationResult& result) {
  // The distance is tested for presence before it is read, and one exactly at kFarFixKm does not
  // count as far.
  return result.outcome == CalculationOutcome::Fix && result.startDistanceKm &&
         *result.startDistanceKm > kFarFixKm;
}

}  // namespace skerrit
