// Builds CSV records (RFC 4180) in a text: a field is quoted only when it
// holds the delimiter, a double quote, a line break or a NUL.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace skerrit::csv {

// Appends to `out`, whose earlier text is left as it is: one writer per
// record, so that a whole row is built before it is written anywhere. `out`
// holds the record once EndRecord is called or the writer is gone.
class CsvWriter {
 public:
  CsvWriter(std::string& out, char delimiter, bool crlf);
  ~CsvWriter() { out_.resize(end_); }
  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  void Field(std::string_view text);
  // A text this program wrote from a fixed alphabet (figures, signs, points,
  // colons, letters, blanks and the pattern names), which never holds a
  // delimiter, a double quote, a line break or a NUL: copied without a scan.
  void PlainField(std::string_view text);
  // A decimal number this program wrote ("56.149400") with a comma for its
  // point ("56,149400"), as spreadsheets under Danish and other locales read
  // numbers; quoted when the comma is the delimiter.
  void DecimalCommaField(std::string_view number);
  // PlainField of each text in turn, in one piece of room.
  void PlainFields(std::span<const std::string* const> texts);
  // A name in the header line, which is also quoted when it holds any other
  // delimiter the header could be taken for (see DetectDelimiter), so that the
  // output is read back with the delimiter it was written with.
  void HeaderField(std::string_view name);
  void EndRecord();

  // For each byte, whether it makes a field quoted.
  using Triggers = std::array<bool, 256>;

 private:
  // Room for `bytes` more at the end of the record: written through the
  // pointer returned, without a call into std::string for every field.
  char* Room(std::size_t bytes) {
    if (out_.size() - end_ < bytes)
      Grow(bytes);
    char* const at = out_.data() + end_;
    end_ += bytes;
    return at;
  }
  void Grow(std::size_t bytes);
  void Separate();
  void AppendQuoted(std::string_view text);

  std::string& out_;
  std::size_t end_;  // of the text written; `out_` beyond it is room not yet used
  const Triggers* triggers_;
  char delimiter_;
  bool crlf_;
  bool firstField_ = true;
};

}  // namespace skerrit::csv
