// What the header line tells about the rest of a CSV file: where it ends,
// which delimiter the file uses and how its lines end.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace skerrit::csv {

// The form of a file, settled by its start and its header line; the CSV
// output repeats it.
struct CsvDialect {
  char delimiter = ',';
  bool crlf = false;           // the header line ends in CRLF
  bool byteOrderMark = false;  // the file begins with the UTF-8 byte-order mark
};

// The offset of the first CR or LF outside double quotes, or npos when the
// bytes hold no complete line yet.
std::size_t FindLineEnd(std::string_view bytes);

// The delimiters a file may use, in the order that settles a tie.
inline constexpr std::array<char, 3> kDelimiterCandidates = {',', ';', '\t'};

// The delimiter of a header line: whichever of comma, semicolon and tab occurs
// most often outside double quotes; comma when none does, and on a tie the
// first of comma, semicolon, tab.
char DetectDelimiter(std::string_view headerLine);

}  // namespace skerrit::csv
