#include "cli/csv_reader.h"

#include <algorithm>
#include <utility>

#include "cli/csv_dialect.h"
#include "cli/input_encoding.h"

namespace skerrit::cli {
namespace {

// libcsv's state between rows (ROW_NOT_BEGUN in its source).
constexpr int kRowNotBegun = 0;

// Blanks around fields are data: RFC 4180 keeps them, and a carried-through
// column must come out as it went in.
int NoSpace(unsigned char) {
  return 0;
}

std::string AtLine(long line) {
  return "line " + std::to_string(line) + ": ";
}

std::string Mebibytes(std::size_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

// The length of the ASCII beginning of `bytes`, which UTF-8 and Windows-1252
// read alike.
std::size_t AsciiPrefix(std::string_view bytes) {
  const auto beyond = std::find_if(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return static_cast<std::size_t>(beyond - bytes.begin());
}

}  // namespace

CsvReader::CsvReader(CsvRowSink& sink) : sink_(sink) {
  if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0)
    Fail("out of memory");
  csv_set_space_func(&parser_, NoSpace);
}

CsvReader::~CsvReader() {
  csv_free(&parser_);
}

bool CsvReader::Fail(std::string message) {
  if (error_.empty())
    error_ = std::move(message);
  stopped_ = true;
  return false;
}

void CsvReader::OnField(void* data, std::size_t length, void* self) {
  auto& reader = *static_cast<CsvReader*>(self);
  if (reader.stopped_)
    return;
  if (reader.fieldCount_ == kMaxRowFields) {
    reader.Fail(AtLine(reader.rowLine_) + "a row of more than " + std::to_string(kMaxRowFields) +
                " fields");
    return;
  }
  reader.rowBytes_ += length;
  if (reader.rowBytes_ > kMaxRowBytes) {
    reader.Fail(AtLine(reader.rowLine_) + "a row longer than " + Mebibytes(kMaxRowBytes));
    return;
  }
  if (reader.fieldCount_ == reader.fields_.size())
    reader.fields_.emplace_back();
  std::string& field = reader.fields_[reader.fieldCount_++];
  const std::size_t held = field.capacity();
  field.assign(static_cast<const char*>(data), length);
  reader.fieldCapacity_ += field.capacity() - held;  // assign never gives capacity back
}

void CsvReader::OnRowEnd(int, void* self) {
  auto& reader = *static_cast<CsvReader*>(self);
  const std::size_t count = reader.fieldCount_;
  reader.fieldCount_ = 0;
  reader.rowBytes_ = 0;
  if (reader.stopped_)
    return;
  if (!reader.sink_.OnRow(reader.rowLine_, std::span(reader.fields_.data(), count)))
    reader.stopped_ = true;
  // Each string keeps room for the longest field it held; rows of different
  // shapes could pile that up beyond any one row, so past a row's worth it
  // is let go.
  if (reader.fieldCapacity_ > kMaxRowBytes) {
    reader.fields_ = {};
    reader.fieldCapacity_ = 0;
  }
}

bool CsvReader::Feed(std::string_view bytes) {
  if (stopped_)
    return false;
  if (headerSeen_)
    return ParseBody(bytes);
  pending_.append(bytes);
  return TakeHeader(false);
}

// Before the header: a byte-order mark at the very start, empty lines, and
// the header line itself, held until it is complete so that the delimiter
// and the line end are known before any of it is parsed.
bool CsvReader::TakeHeader(bool atEnd) {
  if (!markChecked_) {
    if (!atEnd && pending_.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(pending_))
      return true;  // may yet become the mark
    markChecked_ = true;
    byteOrderMark_ = pending_.starts_with(kByteOrderMark);
    if (byteOrderMark_)
      pending_.erase(0, kByteOrderMark.size());
  }
  // Empty lines hold no fields: parsed at once, only to be counted.
  const std::size_t text = std::min(pending_.find_first_not_of("\r\n"), pending_.size());
  if (text > 0) {
    if (!ParseBody(std::string_view(pending_).substr(0, text)))
      return false;
    pending_.erase(0, text);
  }
  if (pending_.empty())
    return true;
  const std::size_t end = FindLineEnd(pending_);
  // A CR at the very end may be the first half of a CRLF: wait for the next byte.
  if (!atEnd && (end == std::string::npos || end + 1 == pending_.size())) {
    if (pending_.size() > kMaxRowBytes)
      return Fail(AtLine(line_) + "the header line is longer than " + Mebibytes(kMaxRowBytes));
    return true;
  }
  headerSeen_ = true;
  delimiter_ = DetectDelimiter(std::string_view(pending_).substr(0, end));
  headerCrlf_ = end != std::string::npos && pending_.compare(end, 2, "\r\n") == 0;
  csv_set_delim(&parser_, static_cast<unsigned char>(delimiter_));
  const std::string held = std::exchange(pending_, {});
  return ParseBody(held);
}

bool CsvReader::ParseBody(std::string_view bytes) {
  // One line at a time, so that every row knows the line it begins on and
  // every line is decoded on its own.
  std::size_t pos = 0;
  while (pos < bytes.size() && !stopped_) {
    const std::size_t lineBreak = bytes.find_first_of("\r\n", pos);
    const std::size_t end = lineBreak == std::string_view::npos ? bytes.size() : lineBreak + 1;
    if (!TakeLinePiece(bytes.substr(pos, end - pos), lineBreak != std::string_view::npos))
      return false;
    pos = end;
  }
  return !stopped_;
}

// A piece of one line, with the line break when `endsLine`. Up to the line's
// first byte beyond ASCII both encodings read alike, so that much is parsed
// at once; the rest of the line waits for its end to be decoded.
bool CsvReader::TakeLinePiece(std::string_view piece, bool endsLine) {
  const bool lfOfCrlf = endsLine && afterCr_ && piece == "\n";
  afterCr_ = endsLine && piece.back() == '\r';
  if (undecided_.empty()) {
    const std::size_t ascii = AsciiPrefix(piece);
    if (!Parse(piece.substr(0, ascii)))
      return false;
    piece.remove_prefix(ascii);
  }
  if (!endsLine) {
    undecided_.append(piece);
    if (undecided_.size() > kMaxRowBytes) {
      const long row = parser_.pstate == kRowNotBegun ? line_ : rowLine_;
      return Fail(AtLine(row) + "a row longer than " + Mebibytes(kMaxRowBytes));
    }
    return true;
  }
  if (!undecided_.empty()) {
    undecided_.append(piece);
    const std::string line = std::exchange(undecided_, {});
    if (!ParseUndecided(line))
      return false;
  } else if (!piece.empty() && !ParseUndecided(piece)) {
    return false;
  }
  if (!lfOfCrlf)
    ++line_;
  return true;
}

// The bytes of a line from its first beyond ASCII to its end.
bool CsvReader::ParseUndecided(std::string_view bytes) {
  if (IsValidUtf8(bytes))
    return Parse(bytes);
  if (byteOrderMark_)
    return Fail(AtLine(line_) + std::string(kNotUtf8AfterMark));
  if (firstWindows1252Line_ == 0)
    firstWindows1252Line_ = line_;
  converted_.clear();
  AppendWindows1252AsUtf8(bytes, converted_);
  return Parse(converted_);
}

bool CsvReader::Parse(std::string_view bytes) {
  if (bytes.empty())
    return !stopped_;
  if (parser_.pstate == kRowNotBegun)
    rowLine_ = line_;
  if (csv_parse(&parser_, bytes.data(), bytes.size(), OnField, OnRowEnd, this) != bytes.size())
    return Fail(AtLine(line_) + "a double quote that does not belong there");
  if (csv_get_buffer_size(&parser_) > kMaxFieldBytes)
    return Fail(AtLine(rowLine_) + "a field longer than " + Mebibytes(kMaxFieldBytes) +
                " (a quote that is never closed?)");
  return !stopped_;
}

bool CsvReader::Finish() {
  if (stopped_)
    return false;
  if (!headerSeen_) {
    if (!TakeHeader(true))
      return false;
    // No line at all, or a byte-order mark alone; empty lines alone are a
    // file whose header is missing.
    if (!headerSeen_ && line_ == 1)
      return Fail("the file is empty: a header line is needed");
  }
  if (!undecided_.empty()) {
    const std::string last = std::exchange(undecided_, {});
    if (!ParseUndecided(last))
      return false;
  }
  if (csv_fini(&parser_, OnField, OnRowEnd, this) != 0)
    return Fail(AtLine(rowLine_) + "a quoted field is not closed");
  return !stopped_;
}

}  // namespace skerrit::cli
