/*
 * Writes each row, converted or refused, as a CSV record under one header. Begin must come first,
 * since it keeps the header map by which Format finds the name and the carried columns in an input
 * row. Format appends a record to the text it is given and changes no member, and Write sends text
 * straight to the stream. Row is the other route: it gathers records in record_ until Flush passes
 * them to Write. A caller that uses both routes must flush before it writes, or the held-back rows
 * would come out late.
 */
#include "convert/csv_output.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>

#include "csv/csv_writer.h"

namespace skerrit::convert {

// A refusal outweighs a check: a row that is not ok gives "error" even if `check` is set.
std::string_view StatusWord(const RowResult& result) {
  if (!result.ok)
    return "error";
  return result.check ? "check" : "ok";
}

// The stream is borrowed and not closed here. It must stay open until End, without which the rows
// still held in record_ would not be written.
CsvOutput::CsvOutput(std::FILE* out, char delimiter, bool crlf, bool byteOrderMark,
                     bool decimalComma)
    : out_(out),
      delimiter_(delimiter),
      crlf_(crlf),
      byteOrderMark_(byteOrderMark),
      decimalComma_(decimalComma) {}

void CsvOutput::Begin(const marks::HeaderMap& header) {
  header_ = header;
  // The mark is in the text before the writer adds to it, so it comes ahead of the first column
  // name.
  std::string text = byteOrderMark_ ? "\xEF\xBB\xBF" : "";
  csv::CsvWriter writer(text, delimiter_, crlf_);
  // The names must stand in the order in which Format writes its fields; a column added in one
  // place alone would shift all those after it.
  for (const std::string_view name : {"line",
                                      "name",
                                      "chain",
                                      "red",
                                      "green",
                                      "purple",
                                      "pair",
                                      "lat",
                                      "lon",
                                      "wgs84_lat",
                                      "wgs84_lon",
                                      "error_m",
                                      "error_minor_m",
                                      "error_azimuth",
                                      "crossing_angle",
                                      "residual",
                                      "other_lat",
                                      "other_lon",
                                      "other_km",
                                      "suggestion",
                                      "correction_red",
                                      "correction_green",
                                      "correction_purple",
                                      "known_marks",
                                      "known_km"})
    writer.HeaderField(name);
  for (const std::string& name : header.carriedNames)
    writer.HeaderField(name);
  writer.HeaderField("status");
  writer.HeaderField("message");
  writer.EndRecord();
  Write(text);
}

// Returns true for every row, since a refused row gets its record too. It only reads the members,
// so once Begin is done several threads can format at once, each into its own `out`.
bool CsvOutput::Format(long line, std::span<const std::string_view> fields, const RowResult& result,
                       std::string& out) const {
  csv::CsvWriter writer(out, delimiter_, crlf_);
  // A 64-bit long needs at most 19 digits and a sign, 20 characters, so the conversion cannot run
  // out of room and its error code is not looked at.
  char number[24];  // a long in decimal
  writer.PlainField(
      std::string_view(number, std::to_chars(number, number + sizeof number, line).ptr));
  // The name comes from the input row and may hold a delimiter or a quote, so it goes through
  // Field and not PlainField.
  writer.Field(
      marks::FieldAt(fields, header_.known[static_cast<std::size_t>(marks::KnownColumn::Name)]));
  // A converted row's texts are the program's own, which never need quotes;
  // a refused row keeps the row's own texts, which may, and has no figures
  // of quality (empty texts).
  const std::string* const computed[] = {&result.chain,
                                         &result.red,
                                         &result.green,
                                         &result.purple,
                                         &result.pair,
                                         &result.lat,
                                         &result.lon,
                                         &result.wgs84Lat,
                                         &result.wgs84Lon,
                                         &result.errorMetres,
                                         &result.errorMinorMetres,
                                         &result.errorAzimuth,
                                         &result.crossingAngle,
                                         &result.residual,
                                         &result.otherLat,
                                         &result.otherLon,
                                         &result.otherKm};
  // Splits `computed` into the nine texts that a refused row may carry as given and the eight
  // figures after them. A text added ahead of wgs84_lon needs this count raised.
  constexpr std::size_t kRowTexts = 9;  // chain to wgs84_lon
  // The computed texts that are decimal numbers, for the decimal comma.
  const std::string* const decimals[] = {
      &result.wgs84Lat,      &result.wgs84Lon,        &result.residual,         &result.otherKm,
      &result.correctionRed, &result.correctionGreen, &result.correctionPurple, &result.knownKm};
  const auto writeComputed = [&](std::span<const std::string* const> texts) {
    if (!decimalComma_) {
      writer.PlainFields(texts);
      return;
    }
    for (const std::string* text : texts) {
      // Found by address and not by content: the pointer tells which column a text belongs to, so
      // an equal text in another column is left alone. Both arrays must therefore point into the
      // same `result`; a copied text would not be found.
      if (std::find(std::begin(decimals), std::end(decimals), text) != std::end(decimals))
        writer.DecimalCommaField(*text);
      else
        writer.PlainField(*text);
    }
  };
  if (result.ok) {
    writeComputed(computed);
  } else {
    // These go around the decimal comma as well: the WGS84 texts of a refused row are the row's
    // own and keep the decimal mark they came with.
    for (const std::string* text : std::span(computed).first(kRowTexts))
      writer.Field(*text);
    writeComputed(std::span(computed).subspan(kRowTexts));
  }
  // Danish words that may hold a delimiter: quoted by the rule of every field.
  writer.Field(result.suggestion);
  // Kept apart from `computed` because the suggestion, which may need quotes, stands between the
  // two groups in the column order.
  const std::string* const correction[] = {&result.correctionRed, &result.correctionGreen,
                                           &result.correctionPurple, &result.knownMarks,
                                           &result.knownKm};
  writeComputed(correction);
  for (const std::size_t index : header_.carried)
    writer.Field(marks::FieldAt(fields, index));
  writer.PlainField(StatusWord(result));
  writer.Field(result.message);
  // A row refused for fields past the header keeps them, after its message,
  // and is refused for them again when converted again.
  if (!result.ok) {
    // These fields lie past the last column name: a row with two fields too many gives a record
    // two fields longer than the header.
    for (const std::string_view extra : marks::ExtraFields(header_, fields))
      writer.Field(extra);
  }
  writer.EndRecord();
  return true;
}

void CsvOutput::Write(std::string_view text) {
  // An empty text has no data pointer for fwrite.
  if (!text.empty())
    std::fwrite(text.data(), 1, text.size(), out_);
}

void CsvOutput::Row(long line, std::span<const std::string_view> fields, const RowResult& result) {
  // The size is tested after the append, so a piece ends with a whole record and may run past the
  // limit: 65,500 bytes held and a record of 200 go out as 65,700.
  Format(line, fields, result, record_);
  // Written in pieces of about kWriteBytes, not row by row.
  if (record_.size() >= kWriteBytes)
    Flush();
}

// Emptied after the write, so a second flush, such as the one from End, repeats nothing.
void CsvOutput::Flush() {
  Write(record_);
  record_.clear();
}

}  // namespace skerrit::convert
