#include "cli/csv_writer.h"

namespace skerrit::cli {

void CsvWriter::Field(std::string_view text) {
  if (!firstField_)
    std::fputc(delimiter_, out_);
  firstField_ = false;
  const char quoteTriggers[] = {delimiter_, '"', '\r', '\n', '\0'};
  if (text.find_first_of(quoteTriggers) == std::string_view::npos) {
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
