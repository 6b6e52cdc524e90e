#include "cli/csv_writer.h"

#include "cli/csv_dialect.h"

namespace skerrit::cli {

bool CsvWriter::NeedsQuotes(std::string_view text) const {
  // A view of the exact characters: as a C string the NUL would end the list.
  const char triggers[] = {delimiter_, '"', '\r', '\n', '\0'};
  return text.find_first_of(std::string_view(triggers, sizeof triggers)) != std::string_view::npos;
}

void CsvWriter::Field(std::string_view text) {
  Write(text, NeedsQuotes(text));
}

void CsvWriter::HeaderField(std::string_view name) {
  const std::string_view candidates(kDelimiterCandidates.data(), kDelimiterCandidates.size());
  Write(name, NeedsQuotes(name) || name.find_first_of(candidates) != std::string_view::npos);
}

void CsvWriter::Write(std::string_view text, bool quoted) {
  if (!firstField_)
    std::fputc(delimiter_, out_);
  firstField_ = false;
  if (!quoted) {
    // The view of a column the row lacks has no data pointer for fwrite.
    if (!text.empty())
      std::fwrite(text.data(), 1, text.size(), out_);
    return;
  }
  std::fputc('"', out_);
  for (const char c : text) {
    if (c == '"')
      std::fputc('"', out_);
    std::fputc(c, out_);
  }
  std::fputc('"', out_);
}

void CsvWriter::EndRecord() {
  std::fputs(crlf_ ? "\r\n" : "\n", out_);
  firstField_ = true;
}

}  // namespace skerrit::cli
