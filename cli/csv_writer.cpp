#include "cli/csv_writer.h"

#include "cli/csv_dialect.h"

namespace skerrit::cli {

void CsvWriter::Separate() {
  if (!firstField_)
    out_ += delimiter_;
  firstField_ = false;
}

void CsvWriter::Field(std::string_view text) {
  Separate();
  // One scan decides: the characters that force quotes other than the
  // delimiter all lie at or below the double quote.
  for (const char c : text) {
    if (c == delimiter_ || (static_cast<unsigned char>(c) <= '"' &&
                            (c == '"' || c == '\r' || c == '\n' || c == '\0'))) {
      AppendQuoted(text);
      return;
    }
  }
  out_ += text;
}

void CsvWriter::HeaderField(std::string_view name) {
  const std::string_view candidates(kDelimiterCandidates.data(), kDelimiterCandidates.size());
  // A view of the exact characters: as a C string the NUL would end the list.
  const char triggers[] = {delimiter_, '"', '\r', '\n', '\0'};
  Separate();
  if (name.find_first_of(std::string_view(triggers, sizeof triggers)) != std::string_view::npos ||
      name.find_first_of(candidates) != std::string_view::npos)
    AppendQuoted(name);
  else
    out_ += name;
}

void CsvWriter::AppendQuoted(std::string_view text) {
  out_ += '"';
  for (const char c : text) {
    if (c == '"')
      out_ += '"';
    out_ += c;
  }
  out_ += '"';
}

void CsvWriter::EndRecord() {
  out_ += crlf_ ? std::string_view("\r\n") : std::string_view("\n");
  firstField_ = true;
}

}  // namespace skerrit::cli
