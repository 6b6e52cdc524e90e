/*
 * Turns marks already converted into Danish text and a bounding box, keeping no state between
 * calls. A mark's status decides its path: an Error mark is counted as refused, named by its line
 * and left out of the box, while the others count as drawn and stretch the box. The summary and
 * the reasons stop at the same number of refused rows, so for the same marks in the same order the
 * reasons explain exactly the lines the summary names.
 */
#include "ui/chart/mark_summary.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/chain.h"
#include "engine/pattern.h"
#include "engine/units.h"
#include "text/decimal.h"
#include "text/pattern_words.h"
#include "text/slip_text.h"

namespace skerrit {
namespace {

// Ellipses are told in whole metres below this, in kilometres from there on.
constexpr double kMetresShownUpTo = 10000.0;

}  // namespace

std::string MarksSummary(const std::vector<ChartMark>& marks) {
  if (marks.empty())
    return "Ingen mærker";
  std::size_t drawn = 0;
  std::size_t check = 0;
  std::vector<long> refused;
  for (const ChartMark& mark : marks) {
    // A refused row skips the drawn count, so a file with nothing but two refused rows still
    // starts with "0 mærker" before its ", 2 afvist: ".
    if (mark.status == MarkStatus::Error) {
      refused.push_back(mark.line);
      continue;
    }
    ++drawn;
    if (mark.status == MarkStatus::Check)
      ++check;
  }
  std::string text = std::to_string(drawn) + (drawn == 1 ? " mærke" : " mærker");
  if (check > 0)
    text += ", " + std::to_string(check) + " at kontrollere";
  if (!refused.empty()) {
    text += ", " + std::to_string(refused.size()) + " afvist: ";
    // With seven refused rows, five lines are named and " og 2 flere" follows; with five or fewer,
    // nothing is left over and that ending is omitted.
    const std::size_t named = std::min(refused.size(), kRefusedLinesNamed);
    for (std::size_t n = 0; n < named; ++n)
      text += (n > 0 ? ", linje " : "linje ") + std::to_string(refused[n]);
    if (refused.size() > named)
      text += " og " + std::to_string(refused.size() - named) + " flere";
  }
  return text;
}

std::string RefusedReasons(const std::vector<ChartMark>& marks) {
  std::string text;
  std::size_t named = 0;
  for (const ChartMark& mark : marks) {
    if (mark.status != MarkStatus::Error)
      continue;
    // Compared before it is incremented, so five refused rows pass and the sixth ends the loop.
    if (named++ == kRefusedLinesNamed)
      break;
    if (!text.empty())
      text += "\n";
    text += "linje " + std::to_string(mark.line) + ": " + mark.message;
  }
  return text;
}

std::string MarkDescription(const ChartMark& mark) {
  std::string text = mark.name.empty() ? std::string("Uden navn") : mark.name;
  text += ", linje " + std::to_string(mark.line);
  text +=
      "\nKæde " + std::string(ChainName(mark.chain)) + (mark.fix ? ", fix " : ", aflæsninger i ");
  text += mark.lat + " NB, " + mark.lon + " EL";
  std::string readings;
  // Pointers let the three readings be walked in a fixed order without copying their strings.
  for (const auto& [pattern, reading] :
       {std::pair{Pattern::Red, &mark.red}, std::pair{Pattern::Green, &mark.green},
        std::pair{Pattern::Purple, &mark.purple}}) {
    if (reading->empty())
      continue;
    const std::optional<PatternWords> words = WordsOf(pattern);
    // Whichever reading comes first takes the pattern's danishName and the later ones its
    // danishWord, so the choice depends on what is already written, not on the pattern.
    readings +=
        readings.empty() ? std::string(words->danishName) : ", " + std::string(words->danishWord);
    readings += " " + *reading;
  }
  if (!readings.empty())
    text += "\n" + readings;
  // As the converter's GPX description gives them.
  for (const marks::CarriedField& field : mark.carried)
    text += "\n" + field.name + ": " + field.text;
  if (!mark.pair.empty())
    text += "\nBeste combi. " + mark.pair;
  // As the dialog's status line says it.
  if (mark.ellipse) {
    // Just the longer half-axis is told: 850 reads "850 m", while 10000 is no longer below the
    // limit and reads "10 km".
    const double metres = mark.ellipse->semiMajorMetres;
    text += "\nUsikkerhed ±" +
            (metres < kMetresShownUpTo ? FormatFixed(metres, 0) + " m"
                                       : FormatFixed(metres / kMetresPerKilometre, 0) + " km") +
            (mark.uncorrectedEllipse ? " (95 %, " + std::string(kUncorrectedText) + ")"
                                     : std::string(" (95 %)"));
  }
  if (!mark.correction.empty())
    text += "\n" + mark.correction;
  text += mark.status == MarkStatus::Check ? "\nStatus: kontrollér" : "\nStatus: ok";
  if (!mark.message.empty())
    text += "\n" + mark.message;
  return text;
}

std::optional<LatticeRegion> MarksRegion(const std::vector<ChartMark>& marks) {
  std::optional<LatticeRegion> region;
  for (const ChartMark& mark : marks) {
    if (mark.status == MarkStatus::Error)
      continue;
    const GeoPosition p = mark.position;
    if (!region) {
      // The first converted mark starts the box as a single point; starting from zeros would pull
      // the box towards 0, 0. One mark alone therefore gives a box without extent.
      region = LatticeRegion{p.latMinutes, p.lonMinutes, p.latMinutes, p.lonMinutes};
      continue;
    }
    region->southMinutes = std::min(region->southMinutes, p.latMinutes);
    region->northMinutes = std::max(region->northMinutes, p.latMinutes);
    region->westMinutes = std::min(region->westMinutes, p.lonMinutes);
    region->eastMinutes = std::max(region->eastMinutes, p.lonMinutes);
  }
  return region;
}

}  // namespace skerrit
