/*
 * Derives what an input may hold from the CSV reader's own limits, less the room reserved for the
 * converter's columns and texts, and tests headers and rows against the result. The header is
 * measured by its carried columns alone, while a row is measured first by its number of fields and
 * then by the bytes TakenBytes adds up. A breach comes back as a files::Failure with the message
 * to show, and an empty result means that it fits.
 */
#include "convert/output_limits.h"

#include <algorithm>
#include <string>

#include "csv/csv_reader.h"
#include "files/reason_text.h"

namespace skerrit::convert {

// The subtraction is unsigned, so the room kept free has to stay below the reader's limit or the
// result wraps to a huge number. With the 16384 fields the help text states, this gives 16384 - 64
// = 16320.
std::size_t MostCarriedColumns() {
  return csv::CsvReader::kMaxRowFields - kOwnColumnsRoom;
}

// With a limit of 1 MiB this is 1024 KiB - 16 KiB = 1008 KiB, the figure the help text gives.
std::size_t MostTakenBytes() {
  return csv::CsvReader::kMaxRowBytes - kOwnTextsRoom;
}

files::Result<void> CheckHeaderFits(const marks::HeaderMap& header) {
  // The limit itself still passes: 16320 carried columns and the 64 kept free come to exactly
  // 16384, while 16321 is refused.
  if (header.carried.size() <= MostCarriedColumns())
    return {};
  return files::Failure{"the header has " + std::to_string(header.carried.size()) +
                        " columns to carry through, more than " +
                        std::to_string(MostCarriedColumns()) +
                        ": the output, with its own columns, would not read back"};
}

// Adds up field contents in three parts: the known columns, the carried ones and those past the
// header. Known fields other than the name have a floor, so a chain of "7B" counts 32 bytes, an
// empty reading also 32 and a malformed one of 40 bytes counts 40. Without the floor a short input
// could pass, grow when written in standard form, and then be refused when that output is
// converted again.
std::size_t TakenBytes(const marks::HeaderMap& header, std::span<const std::string_view> fields) {
  std::size_t bytes = 0;
  for (std::size_t column = 0; column < marks::kKnownColumnCount; ++column) {
    const std::size_t length = marks::FieldAt(fields, header.known[column]).size();
    // The name is copied as it is; the others may be written in their
    // standard form, which is never longer than kKnownTextRoom.
    bytes += column == static_cast<std::size_t>(marks::KnownColumn::Name)
                 ? length
                 : std::max(length, kKnownTextRoom);
  }
  for (const std::size_t index : header.carried)
    bytes += marks::FieldAt(fields, index).size();
  // Fields past the header belong to no column, so neither loop above has counted them.
  for (const std::string_view extra : marks::ExtraFields(header, fields))
    bytes += extra.size();
  return bytes;
}

files::Result<void> CheckRowFits(long line, const marks::HeaderMap& header,
                                 std::span<const std::string_view> fields) {
  const std::size_t extra = marks::ExtraFields(header, fields).size();
  // The extra fields share the room of the carried columns, since a refused row writes both. With
  // 20 carried columns a row may have 16300 fields past its header, and one more is refused. A
  // header that passed CheckHeaderFits can therefore still meet a row that fails here.
  if (header.carried.size() + extra > MostCarriedColumns()) {
    return files::Failure{files::AtLine(line) + "a row of " + std::to_string(extra) +
                          " fields past its header: the output, with its own columns, would "
                          "not read back"};
  }
  if (TakenBytes(header, fields) <= MostTakenBytes())
    return {};
  // The shift by 10 turns bytes into whole KiB for the message, so 1032192 reads as 1008.
  return files::Failure{files::AtLine(line) + "a row of more than " +
                        std::to_string(MostTakenBytes() >> 10) +
                        " KiB: the output, with its own texts, would not read back"};
}

}  // namespace skerrit::convert
