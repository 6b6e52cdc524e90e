#include "csv/csv_reader.h"

#include <csv.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "csv/byte_words.h"
#include "csv/input_encoding.h"
#include "files/reason_text.h"

namespace skerrit::csv {
namespace {

// Blanks around fields are data: RFC 4180 keeps them, and a carried-through
// column must come out as it went in.
int NoSpace(unsigned char) {
  return 0;
}

}  // namespace

// libcsv and the state around it: the line count, the encoding of each line
// and the row being gathered.
class CsvReader::Parser {
 public:
  explicit Parser(CsvRowSink& sink);
  ~Parser();
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  files::Result<void> Feed(std::string_view bytes);
  files::Result<void> Finish();
  long FirstWindows1252Line() const { return firstWindows1252Line_; }

 private:
  static void OnField(void* data, std::size_t length, void* self);
  static void OnRowEnd(int terminator, void* self);
  // `copy` when the bytes are gone before the row ends; a plain line's stay.
  void TakeField(std::string_view text, bool copy);

  files::Result<void> Outcome() const;
  bool TakeHeader(bool atEnd);
  bool ParseBody(std::string_view bytes);
  bool TakeLinePiece(std::string_view piece, bool endsLine);
  bool ParseUndecided(std::string_view bytes);
  bool Parse(std::string_view bytes);
  static bool IsPlainLine(std::string_view bytes);
  bool SplitPlainLine(std::string_view bytes);
  bool Fail(files::Failure failure);

  CsvRowSink& sink_;
  csv_parser parser_{};
  bool markChecked_ = false;
  bool headerSeen_ = false;   // the header line is complete and the dialect known
  bool headerTaken_ = false;  // the sink has the header row
  bool rowBegun_ = false;     // libcsv holds part of a row
  bool stopped_ = false;
  bool afterCr_ = false;  // the last byte parsed was a CR; a LF now ends no other line
  CsvDialect dialect_;
  long line_ = 1;     // line of the next byte to parse
  long rowLine_ = 1;  // line on which the current row began
  long firstWindows1252Line_ = 0;
  std::string pending_;    // the start of the file, held until the header line is complete
  std::string undecided_;  // an unfinished line from its first byte beyond ASCII
  std::string converted_;  // a line's bytes in UTF-8, when it is Windows-1252
  // The fields of the current row: copies where libcsv parsed it, and views
  // of them or of a plain line's own bytes; both reused from row to row.
  std::vector<std::string> fields_;
  std::vector<std::string_view> views_;
  bool copied_ = false;  // some field of the current row is in fields_
  std::size_t fieldCount_ = 0;
  std::size_t rowBytes_ = 0;               // in the fields of the current row
  std::size_t fieldCapacity_ = 0;          // what the strings of fields_ hold on to
  std::optional<files::Failure> failure_;  // why reading stopped
};

CsvReader::Parser::Parser(CsvRowSink& sink) : sink_(sink) {
  if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0)
    Fail(files::Failure{files::Cause::OutOfMemory});
  csv_set_space_func(&parser_, NoSpace);
}

CsvReader::Parser::~Parser() {
  csv_free(&parser_);
}

bool CsvReader::Parser::Fail(files::Failure failure) {
  if (!stopped_)
    failure_ = std::move(failure);
  stopped_ = true;
  return false;
}

files::Result<void> CsvReader::Parser::Outcome() const {
  if (stopped_)
    return *failure_;
  return {};
}

void CsvReader::Parser::OnField(void* data, std::size_t length, void* self) {
  // libcsv's buffer holds the next field in the same place: copied.
  static_cast<Parser*>(self)->TakeField(std::string_view(static_cast<const char*>(data), length),
                                        true);
}

void CsvReader::Parser::TakeField(std::string_view text, bool copy) {
  if (stopped_)
    return;
  if (fieldCount_ == kMaxRowFields) {
    Fail(files::Failure{files::Cause::TooManyFields, rowLine_, {}, kMaxRowFields});
    return;
  }
  rowBytes_ += text.size();
  if (rowBytes_ > kMaxRowBytes) {
    Fail(files::Failure{files::Cause::RowTooLong, rowLine_, {}, kMaxRowBytes});
    return;
  }
  if (fieldCount_ == views_.size())
    views_.emplace_back();
  if (copy) {
    if (fieldCount_ >= fields_.size())
      fields_.resize(fieldCount_ + 1);
    std::string& field = fields_[fieldCount_];
    const std::size_t held = field.capacity();
    field.assign(text);
    fieldCapacity_ += field.capacity() - held;  // assign never gives capacity back
    copied_ = true;
  } else {
    views_[fieldCount_] = text;
  }
  ++fieldCount_;
}

void CsvReader::Parser::OnRowEnd(int, void* self) {
  auto& reader = *static_cast<Parser*>(self);
  const std::size_t count = reader.fieldCount_;
  reader.fieldCount_ = 0;
  reader.rowBytes_ = 0;
  reader.rowBegun_ = false;
  // The copies' views are taken only now: the strings may have moved as the
  // row grew.
  if (std::exchange(reader.copied_, false)) {
    for (std::size_t i = 0; i < count; ++i)
      reader.views_[i] = reader.fields_[i];
  }
  if (reader.stopped_)
    return;
  const std::span<const std::string_view> row(reader.views_.data(), count);
  const files::Result<void> taken =
      reader.headerTaken_ ? reader.sink_.OnRow(reader.rowLine_, row)
                          : reader.sink_.OnHeader(reader.rowLine_, row, reader.dialect_);
  reader.headerTaken_ = true;
  if (!taken)
    reader.Fail(taken.Why());
  // Each string keeps room for the longest field it held; rows of different
  // shapes could pile that up beyond any one row, so past a row's worth it
  // is let go.
  if (reader.fieldCapacity_ > kMaxRowBytes) {
    reader.fields_ = {};
    reader.fieldCapacity_ = 0;
  }
}

files::Result<void> CsvReader::Parser::Feed(std::string_view bytes) {
  if (!stopped_) {
    if (headerSeen_) {
      ParseBody(bytes);
    } else {
      pending_.append(bytes);
      TakeHeader(false);
    }
  }
  return Outcome();
}

// Before the header: a byte-order mark at the very start, empty lines, and
// the header line itself, held until it is complete so that the delimiter
// and the line end are known before any of it is parsed.
bool CsvReader::Parser::TakeHeader(bool atEnd) {
  if (!markChecked_) {
    if (!atEnd && pending_.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(pending_))
      return true;  // may yet become the mark
    markChecked_ = true;
    dialect_.byteOrderMark = pending_.starts_with(kByteOrderMark);
    if (dialect_.byteOrderMark)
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
      return Fail(files::Failure{files::Cause::HeaderTooLong, line_, {}, kMaxRowBytes});
    return true;
  }
  headerSeen_ = true;
  dialect_.delimiter = DetectDelimiter(std::string_view(pending_).substr(0, end));
  dialect_.crlf = end != std::string::npos && pending_.compare(end, 2, "\r\n") == 0;
  csv_set_delim(&parser_, static_cast<unsigned char>(dialect_.delimiter));
  const std::string held = std::exchange(pending_, {});
  return ParseBody(held);
}

bool CsvReader::Parser::ParseBody(std::string_view bytes) {
  // One line at a time, so that every row knows the line it begins on and
  // every line is decoded on its own.
  std::size_t pos = 0;
  while (pos < bytes.size() && !stopped_) {
    const std::size_t lineBreak = FindLineBreak(bytes, pos);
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
bool CsvReader::Parser::TakeLinePiece(std::string_view piece, bool endsLine) {
  const bool lfOfCrlf = endsLine && afterCr_ && piece == "\n";
  afterCr_ = endsLine && piece.back() == '\r';
  if (undecided_.empty()) {
    // UTF-8 and Windows-1252 read ASCII alike.
    const std::size_t ascii = AsciiPrefix(piece);
    if (!Parse(piece.substr(0, ascii)))
      return false;
    piece.remove_prefix(ascii);
  }
  if (!endsLine) {
    undecided_.append(piece);
    if (undecided_.size() > kMaxRowBytes)
      return Fail(
          files::Failure{files::Cause::RowTooLong, rowBegun_ ? rowLine_ : line_, {}, kMaxRowBytes});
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
bool CsvReader::Parser::ParseUndecided(std::string_view bytes) {
  if (IsValidUtf8(bytes))
    return Parse(bytes);
  if (dialect_.byteOrderMark)
    return Fail(files::Failure{files::Cause::NotUtf8AfterMark, line_});
  if (firstWindows1252Line_ == 0)
    firstWindows1252Line_ = line_;
  converted_.clear();
  AppendWindows1252AsUtf8(bytes, converted_);
  return Parse(converted_);
}

// `bytes` never run on past a line break, so a row can end only with their
// last byte. libcsv passes over line breaks between rows, and any other byte
// begins one.
bool CsvReader::Parser::Parse(std::string_view bytes) {
  if (bytes.empty())
    return !stopped_;
  if (!rowBegun_) {
    rowLine_ = line_;
    if (IsPlainLine(bytes))
      return SplitPlainLine(bytes);
    rowBegun_ = bytes.find_first_not_of("\r\n") != std::string_view::npos;
  }
  if (csv_parse(&parser_, bytes.data(), bytes.size(), OnField, OnRowEnd, this) != bytes.size())
    return Fail(files::Failure{files::Cause::StrayQuote, line_});
  // Only a quoted field may be a quote left open; an unquoted one is just long.
  if (csv_get_buffer_size(&parser_) > kMaxFieldBytes)
    return Fail(files::Failure{
        parser_.quoted != 0 ? files::Cause::FieldTooLongQuoteOpen : files::Cause::FieldTooLong,
        rowLine_,
        {},
        kMaxFieldBytes});
  return !stopped_;
}

// A whole line without a double quote: its fields lie between the
// delimiters, as libcsv would find them, byte for byte.
bool CsvReader::Parser::IsPlainLine(std::string_view bytes) {
  return (bytes.back() == '\n' || bytes.back() == '\r') &&
         bytes.find('"') == std::string_view::npos;
}

// The fields of a plain line handed on as libcsv hands them on, limits and
// all; a line break alone holds no row.
bool CsvReader::Parser::SplitPlainLine(std::string_view bytes) {
  bytes.remove_suffix(1);
  if (bytes.empty())
    return !stopped_;
  // The delimiters found eight bytes at a time, each word's in one go: a
  // line's fields are too short for a search call for each to pay.
  const auto delimiter = static_cast<unsigned char>(dialect_.delimiter);
  std::size_t start = 0;  // of the field being read
  std::size_t i = 0;
  for (; i + words::kBytes <= bytes.size() && !stopped_; i += words::kBytes) {
    for (std::uint64_t marks = words::BytesEqualTo(words::At(bytes.data() + i), delimiter);
         marks != 0; marks &= marks - 1) {
      const std::size_t at = i + words::FirstMarked(marks);
      TakeField(bytes.substr(start, at - start), false);
      start = at + 1;
    }
  }
  for (; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) == delimiter) {
      TakeField(bytes.substr(start, i - start), false);
      start = i + 1;
    }
  }
  TakeField(bytes.substr(start), false);
  OnRowEnd(0, this);
  return !stopped_;
}

files::Result<void> CsvReader::Parser::Finish() {
  if (stopped_)
    return Outcome();
  if (!headerSeen_) {
    if (!TakeHeader(true))
      return Outcome();
    // No line at all, or a byte-order mark alone; empty lines alone are a
    // file whose header is missing.
    if (!headerSeen_ && line_ == 1) {
      Fail(files::Failure{files::Cause::EmptyFile});
      return Outcome();
    }
  }
  if (!undecided_.empty()) {
    const std::string last = std::exchange(undecided_, {});
    if (!ParseUndecided(last))
      return Outcome();
  }
  if (csv_fini(&parser_, OnField, OnRowEnd, this) != 0)
    Fail(files::Failure{files::Cause::QuoteNotClosed, rowLine_});
  return Outcome();
}

CsvReader::CsvReader(CsvRowSink& sink) : parser_(std::make_unique<Parser>(sink)) {}

CsvReader::~CsvReader() = default;

files::Result<void> CsvReader::Feed(std::string_view bytes) {
  return parser_->Feed(bytes);
}

files::Result<void> CsvReader::Finish() {
  return parser_->Finish();
}

long CsvReader::FirstWindows1252Line() const {
  return parser_->FirstWindows1252Line();
}

}  // namespace skerrit::csv
