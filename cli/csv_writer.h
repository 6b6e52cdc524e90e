// Writes CSV records (RFC 4180) to a stream: a field is quoted only when it
// holds the delimiter, a double quote or a line break.
#pragma once

#include <cstdio>
#include <string_view>

namespace skerrit::cli {

class CsvWriter {
 public:
  CsvWriter(std::FILE* out, char delimiter, bool crlf)
      : out_(out), delimiter_(delimiter), crlf_(crlf) {}

  void Field(std::string_view text);
  void EndRecord();

 private:
  std::FILE* out_;
  char delimiter_;
  bool crlf_;
  bool firstField_ = true;
};

}  // namespace skerrit::cli
