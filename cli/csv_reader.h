// A streaming CSV reader (RFC 4180) over libcsv: bytes go in in pieces of any
// size, complete rows come out with the number of the line each begins on.
// Only the current row is held, so memory does not grow with the file.
//
// Each line is decoded on its own (see input_encoding.h): UTF-8 where it is
// valid, else Windows-1252; after a byte-order mark a line that is not UTF-8
// stops the reading. The header is the first line that is not empty.
#pragma once

#include <csv.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  // So do rows with more fields, or more bytes in all their fields together,
  // than these: a line of nothing but delimiters would otherwise hold the
  // whole file too. As many columns as a spreadsheet has (Excel, LibreOffice).
  static constexpr std::size_t kMaxRowFields = 16384;
  static constexpr std::size_t kMaxRowBytes = 1 << 20;

  explicit CsvReader(CsvRowSink& sink);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next bytes of the file. False once reading has stopped, by an error
  // (see Error) or by the sink.
  bool Feed(std::string_view bytes);
  // The end of the file: the last row may lack its line break, but a quoted
  // field must be closed. False on an error.
  bool Finish();

  // Set once the header line has been seen.
  char Delimiter() const { return delimiter_; }
  bool HeaderEndsInCrlf() const { return headerCrlf_; }
  bool HadByteOrderMark() const { return byteOrderMark_; }
  // The first line read as Windows-1252, or 0 while every line was UTF-8.
  long FirstWindows1252Line() const { return firstWindows1252Line_; }

  // Why reading failed ("line 7: a quoted field is not closed"), or empty
  // when it did not, or when the sink stopped it.
  const std::string& Error() const { return error_; }

 private:
  static void OnField(void* data, std::size_t length, void* self);
  static void OnRowEnd(int terminator, void* self);

  bool TakeHeader(bool atEnd);
  bool ParseBody(std::string_view bytes);
  bool TakeLinePiece(std::string_view piece, bool endsLine);
  bool ParseUndecided(std::string_view bytes);
  bool Parse(std::string_view bytes);
  bool Fail(std::string message);

  CsvRowSink& sink_;
  csv_parser parser_{};
  bool markChecked_ = false;
  bool headerSeen_ = false;
  bool stopped_ = false;
  bool afterCr_ = false;  // the last byte parsed was a CR; a LF now ends no other line
  bool byteOrderMark_ = false;
  bool headerCrlf_ = false;
  char delimiter_ = ',';
  long line_ = 1;     // line of the next byte to parse
  long rowLine_ = 1;  // line on which the current row began
  long firstWindows1252Line_ = 0;
  std::string pending_;    // the start of the file, held until the header line is complete
  std::string undecided_;  // an unfinished line from its first byte beyond ASCII
  std::string converted_;  // a line's bytes in UTF-8, when it is Windows-1252
  std::vector<std::string> fields_;  // reused from row to row
  std::size_t fieldCount_ = 0;
  std::size_t rowBytes_ = 0;       // in the fields of the current row
  std::size_t fieldCapacity_ = 0;  // what the strings of fields_ hold on to
  std::string error_;
};

}  // namespace skerrit::cli
