#include "cli/csv_reader.h"

#include <utility>

#include "cli/csv_dialect.h"

namespace skerrit::cli {
namespace {

// libcsv's state between rows (ROW_NOT_BEGUN in its source).
constexpr int kRowNotBegun = 0;

// Blanks around fields are data: RFC 4180 keeps them, and a carried-through
// column must come out as it went in.
int NoSpace(unsigned char) {
  return 0;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

CsvReader::CsvReader(InputEncoding encoding, CsvRowSink& sink) : encoding_(encoding), sink_(sink) {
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
  if (reader.fieldCount_ == reader.fields_.size())
    reader.fields_.emplace_back();
  reader.fields_[reader.fieldCount_++].assign(static_cast<const char*>(data), length);
}

void CsvReader::OnRowEnd(int, void* self) {
  auto& reader = *static_cast<CsvReader*>(self);
  const std::size_t count = reader.fieldCount_;
  reader.fieldCount_ = 0;
  if (reader.stopped_)
    return;
  if (!reader.sink_.OnRow(reader.rowLine_, std::span(reader.fields_.data(), count)))
    reader.stopped_ = true;
}

bool CsvReader::Feed(std::string_view bytes) {
  if (stopped_)
    return false;
  if (encoding_ == InputEncoding::Windows1252) {
    converted_.clear();
    AppendWindows1252AsUtf8(bytes, converted_);
    bytes = converted_;
  }
  if (headerSeen_)
    return ParseBody(bytes);
  pending_.append(bytes);
  const std::size_t end = FindLineEnd(pending_);
  // A CR at the very end may be the first half of a CRLF: wait for the next byte.
  if (end == std::string::npos || end + 1 == pending_.size()) {
    if (pending_.size() > kMaxFieldBytes)
      return Fail("line 1: the header line is longer than 1 MiB");
    return true;
  }
  return StartWithHeader();
}

bool CsvReader::StartWithHeader() {
  headerSeen_ = true;
  std::string_view text = pending_;
  if (text.starts_with(kByteOrderMark)) {
    byteOrderMark_ = true;
    text.remove_prefix(kByteOrderMark.size());
  }
  const std::size_t end = FindLineEnd(text);
  const std::string_view header = text.substr(0, end);
  delimiter_ = DetectDelimiter(header);
  headerCrlf_ = end != std::string_view::npos && text.substr(end).starts_with("\r\n");
  csv_set_delim(&parser_, static_cast<unsigned char>(delimiter_));
  const std::string held = std::move(pending_);
  pending_.clear();
  return ParseBody(std::string_view(held).substr(byteOrderMark_ ? kByteOrderMark.size() : 0));
}

bool CsvReader::ParseBody(std::string_view bytes) {
  // One line at a time, so that every row knows the line it begins on.
  std::size_t pos = 0;
  while (pos < bytes.size() && !stopped_) {
    if (afterCr_) {
      if (bytes[pos] != '\n')
        ++line_;  // a CR alone ended that line
      afterCr_ = false;
    }
    std::size_t end = bytes.find_first_of("\r\n", pos);
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    if (parser_.pstate == kRowNotBegun)
      rowLine_ = line_;
    const std::size_t length = end - pos;
    if (csv_parse(&parser_, bytes.data() + pos, length, OnField, OnRowEnd, this) != length)
      return Fail("line " + std::to_string(line_) + ": a double quote that does not belong there");
    if (csv_get_buffer_size(&parser_) > kMaxFieldBytes)
      return Fail("line " + std::to_string(rowLine_) +
                  ": a field longer than 1 MiB (a quote that is never closed?)");
    const char last = bytes[end - 1];
    if (last == '\n')
      ++line_;
    else if (last == '\r')
      afterCr_ = true;
    pos = end;
  }
  return !stopped_;
}

bool CsvReader::Finish() {
  if (stopped_)
    return false;
  if (!headerSeen_) {
    if (pending_.empty() || pending_ == kByteOrderMark)
      return Fail("the file is empty: a header line is needed");
    if (!StartWithHeader())
      return false;
  }
  if (csv_fini(&parser_, OnField, OnRowEnd, this) != 0)
    return Fail("line " + std::to_string(rowLine_) + ": a quoted field is not closed");
  return !stopped_;
}

}  // namespace skerrit::cli
