// A streaming CSV reader (RFC 4180): bytes go in in pieces of any size,
// complete rows come out with the number of the line each begins on. Only
// the current row is held, so memory does not grow with the file.
//
// Each line is decoded on its own (see input_encoding.h): UTF-8 where it is
// valid, else Windows-1252; after a byte-order mark a line that is not UTF-8
// stops the reading. The header is the first line that is not empty.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "csv/csv_dialect.h"
#include "files/result.h"

namespace skerrit::csv {

// Takes the rows of a file. `line` is the line (from 1) on which a row
// begins. A failure stops the reading, with its reason.
class CsvRowSink {
 public:
  virtual ~CsvRowSink() = default;
  // The first row, with the dialect that its line settled.
  virtual files::Result<void> OnHeader(long line, std::span<const std::string_view> names,
                                       const CsvDialect& dialect) = 0;
  // Every row after it.
  virtual files::Result<void> OnRow(long line, std::span<const std::string_view> fields) = 0;
};

class CsvReader {
 public:
  // Fields longer than this stop the reading: such a field is almost always
  // a quote that was never closed, and it would otherwise hold the whole file.
  static constexpr std::size_t kMaxFieldBytes = 1 << 20;
  // So do rows with more fields, or more bytes in all their fields together,
  // than these: a line of nothing but delimiters would otherwise hold the
  // whole file too. As many columns as a spreadsheet has (Excel, LibreOffice).
  static constexpr std::size_t kMaxRowFields = 16384;
  static constexpr std::size_t kMaxRowBytes = 1 << 20;

  explicit CsvReader(CsvRowSink& sink);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next bytes of the file. Fails once reading has stopped, for broken
  // CSV ("line 7: a double quote that does not belong there") or because the
  // sink stopped it (with the sink's reason).
  files::Result<void> Feed(std::string_view bytes);
  // The end of the file: the last row may lack its line break, but a quoted
  // field must be closed.
  files::Result<void> Finish();

  // The first line read as Windows-1252, or 0 while every line was UTF-8.
  long FirstWindows1252Line() const;

 private:
  class Parser;
  std::unique_ptr<Parser> parser_;
};

}  // namespace skerrit::csv
