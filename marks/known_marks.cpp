/*
 * Turns the rows of a mark file into known marks, or into the first refusal. KnownMarkOf takes one
 * row through its tests and returns at the first fault; KnownMarksOf runs it in file order, stops
 * at the first row that fails and adds that row's line.
 */
#include "marks/known_marks.h"

#include <utility>

#include "engine/chain.h"
#include "text/field_rules.h"

namespace skerrit::marks {
namespace {

// The columns in the order of Field.
constexpr std::string_view kColumns[] = {"lat", "lon", "red", "green", "purple"};

std::string Refusal(std::string_view column, std::string_view warning) {
  return std::string(column) + ": " + std::string(warning);
}

// The known mark of one row, or why the rules refuse it.
files::Result<KnownMark> KnownMarkOf(const MarkRow& row, const FromWgs84Degrees& shift) {
  const std::optional<ChainId> chain = ChainFromNameAnyCase(row.chain);
  if (!chain)
    return files::Failure{Refusal("chain", kUnknownChainWarning)};
  FieldTexts texts = {row.lat, row.lon, row.red, row.green, row.purple};
  // One filled field of lat and lon is enough to keep the WGS84 columns out, so a position is
  // never mixed from both sources.
  if (row.lat.empty() && row.lon.empty() && (!row.wgs84Lat.empty() || !row.wgs84Lon.empty())) {
    files::Result<PositionTexts> onChains = ChainDatumPosition(row.wgs84Lat, row.wgs84Lon, shift);
    if (!onChains)
      return onChains.Why();
    TextOf(texts, Field::Latitude) = std::move(onChains->lat);
    TextOf(texts, Field::Longitude) = std::move(onChains->lon);
  }
  const TestedFields tested = TestFields(texts, true);
  if (tested.refused)
    return files::Failure{Refusal(kColumns[static_cast<std::size_t>(*tested.refused)],
                                  FieldWarning(*tested.refused))};
  KnownMark mark;
  mark.chain = *chain;
  mark.position = tested.position;
  mark.red = tested.readings.red;
  mark.green = tested.readings.green;
  // The purple reading is dropped before the test below, so a row whose only reading is purple is
  // refused on a chain without a purple pattern.
  if (HasPurplePattern(*chain))
    mark.purple = tested.readings.purple;
  if (!mark.red && !mark.green && !mark.purple)
    return files::Failure{Refusal("red", kNoKnownReadingWarning)};
  mark.name = row.name;
  return mark;
}

}  // namespace

KnownMarksRead KnownMarksOf(const MarkFile& file, const FromWgs84Degrees& shift) {
  KnownMarksRead read;
  read.marks.reserve(file.rows.size());
  for (const MarkRow& row : file.rows) {
    files::Result<KnownMark> mark = KnownMarkOf(row, shift);
    if (!mark) {
      // Marks from the rows before are thrown away, so a caller never gets part of a file.
      read.marks.clear();
      read.refused = RefusedKnownMark{row.line, mark.Reason()};
      return read;
    }
    read.marks.push_back(std::move(*mark));
  }
  return read;
}

}  // namespace skerrit::marks
