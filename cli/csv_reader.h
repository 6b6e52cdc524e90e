// A streaming CSV reader (RFC 4180) over libcsv: bytes go in in pieces of any
// size, complete rows come out with the number of the line each begins on.
// Only the current row is held, so memory does not grow with the file.
#pragma once

#include <csv.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/input_encoding.h"

namespace skerrit::cli {

class CsvRowSink {
 public:
  virtual ~CsvRowSink() = default;
  // One row; the first is the header. `line` is the line (from 1) on which
  // the row begins. Returns false to stop reading.
  virtual bool OnRow(long line, std::span<const std::string> fields) = 0;
};

class CsvReader {
 public:
  // Fields longer than this stop the reading: such a field is almost always
  // a quote that was never closed, and it would otherwise hold the whole file.
  static constexpr std::size_t kMaxFieldBytes = 1 << 20;

  CsvReader(InputEncoding encoding, CsvRowSink& sink);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next bytes of the file, in its own encoding. False once reading has
  // stopped, by an error (see Error) or by the sink.
  bool Feed(std::string_view bytes);
  // The end of the file: the last row may lack its line break, but a quoted
  // field must be closed. False on an error.
  bool Finish();

  // Set once the header line has been seen.
  char Delimiter() const { return delimiter_; }
  bool HeaderEndsInCrlf() const { return headerCrlf_; }
  bool HadByteOrderMark() const { return byteOrderMark_; }

  // Why reading failed ("line 7: a quoted field is not closed"), or empty
  // when it did not, or when the sink stopped it.
  const std::string& Error() const { return error_; }

 private:
  static void OnField(void* data, std::size_t length, void* self);
  static void OnRowEnd(int terminator, void* self);

  bool StartWithHeader();
  bool ParseBody(std::string_view bytes);
  bool Fail(std::string message);

  InputEncoding encoding_;
  CsvRowSink& sink_;
  csv_parser parser_{};
  bool headerSeen_ = false;
  bool stopped_ = false;
  bool afterCr_ = false;  // the last byte parsed was a CR; a LF may follow
  bool byteOrderMark_ = false;
  bool headerCrlf_ = false;
  char delimiter_ = ',';
  long line_ = 1;                    // line of the next byte to parse
  long rowLine_ = 1;                 // line on which the current row began
  std::string pending_;              // the header line, held until it is complete
  std::string converted_;            // a piece in UTF-8, when the file is Windows-1252
  std::vector<std::string> fields_;  // reused from row to row
  std::size_t fieldCount_ = 0;
  std::string error_;
};

}  // namespace skerrit::cli
