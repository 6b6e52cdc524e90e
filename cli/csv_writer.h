// Builds CSV records (RFC 4180) in a text: a field is quoted only when it
// holds the delimiter, a double quote, a line break or a NUL.
#pragma once

#include <string>
#include <string_view>

namespace skerrit::cli {

// Appends to `out`, whose earlier text is left as it is: one writer per
// record, so that a whole row is built before it is written anywhere.
class CsvWriter {
 public:
  CsvWriter(std::string& out, char delimiter, bool crlf)
      : out_(out), delimiter_(delimiter), crlf_(crlf) {}

  void Field(std::string_view text);
  // A name in the header line, which is also quoted when it holds any other
  // delimiter the header could be taken for (see DetectDelimiter), so that the
  // output is read back with the delimiter it was written with.
  void HeaderField(std::string_view name);
  void EndRecord();

 private:
  void Separate();
  void AppendQuoted(std::string_view text);

  std::string& out_;
  char delimiter_;
  bool crlf_;
  bool firstField_ = true;
};

}  // namespace skerrit::cli
