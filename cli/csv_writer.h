// Writes CSV records (RFC 4180) to a stream: a field is quoted only when it
// holds the delimiter, a double quote, a line break or a NUL.
#pragma once

#include <cstdio>
#include <string_view>

namespace skerrit::cli {

class CsvWriter {
 public:
  CsvWriter(std::FILE* out, char delimiter, bool crlf)
      : out_(out), delimiter_(delimiter), crlf_(crlf) {}

  void Field(std::string_view text);
  // A name in the header line, which is also quoted when it holds any other
  // delimiter the header could be taken for (see DetectDelimiter), so that the
  // output is read back with the delimiter it was written with.
  void HeaderField(std::string_view name);
  void EndRecord();

 private:
  bool NeedsQuotes(std::string_view text) const;
  void Write(std::string_view text, bool quoted);

  std::FILE* out_;
  char delimiter_;
  bool crlf_;
  bool firstField_ = true;
};

}  // namespace skerrit::cli
