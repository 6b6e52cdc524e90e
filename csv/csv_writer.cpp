#include "csv/csv_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "csv/csv_dialect.h"

namespace skerrit::csv {
namespace {

constexpr CsvWriter::Triggers TriggersOf(char delimiter) {
  CsvWriter::Triggers triggers{};
  for (const char c : {delimiter, '"', '\r', '\n', '\0'})
    triggers[static_cast<unsigned char>(c)] = true;
  return triggers;
}

// One table for each delimiter a file may have; the writer of any other
// makes its own.
constexpr std::array<CsvWriter::Triggers, kDelimiterCandidates.size()> kCandidateTriggers = {
    TriggersOf(kDelimiterCandidates[0]), TriggersOf(kDelimiterCandidates[1]),
    TriggersOf(kDelimiterCandidates[2])};

// The first and the last sizeof(Word) of `size` bytes (at least that many,
// at most twice), which overlap as far as they must.
template <typename Word>
void CopyHeadAndTail(char* to, const char* from, std::size_t size) {
  Word head;
  Word tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
}

// Copies `size` bytes: the short texts that make up most of a row in two
// overlapping copies of a fixed size, which the compiler makes plain moves,
// cheaper than a call of memcpy for each field.
void CopyBytes(char* to, const char* from, std::size_t size) {
  if (size > 16) {
    std::memcpy(to, from, size);
  } else if (size >= 8) {
    CopyHeadAndTail<std::uint64_t>(to, from, size);
  } else if (size >= 4) {
    CopyHeadAndTail<std::uint32_t>(to, from, size);
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

// Room is made in steps of at least this much, so that a row takes one or two
// steps.
constexpr std::size_t kRoomStep = 512;

}  // namespace

CsvWriter::CsvWriter(std::string& out, char delimiter, bool crlf)
    : out_(out), end_(out.size()), triggers_(nullptr), delimiter_(delimiter), crlf_(crlf) {
  for (std::size_t i = 0; i < kDelimiterCandidates.size(); ++i) {
    if (kDelimiterCandidates[i] == delimiter)
      triggers_ = &kCandidateTriggers[i];
  }
}

void CsvWriter::Grow(std::size_t bytes) {
  out_.resize(end_ + std::max(bytes, kRoomStep));
}

void CsvWriter::Separate() {
  if (!firstField_)
    *Room(1) = delimiter_;
  firstField_ = false;
}

void CsvWriter::Field(std::string_view text) {
  Separate();
  // One scan decides, without a branch for each byte.
  bool quoted = false;
  if (triggers_ != nullptr) {
    // The bytes are copied as they are scanned: most fields are a few bytes,
    // too few for a call of memcpy to pay.
    const Triggers& triggers = *triggers_;
    char* const at = Room(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      at[i] = text[i];
      quoted |= triggers[static_cast<unsigned char>(text[i])];
    }
    if (quoted) {
      end_ -= text.size();
      AppendQuoted(text);
    }
    return;
  }
  for (const char c : text)
    quoted |= c == delimiter_ || c == '"' || c == '\r' || c == '\n' || c == '\0';
  if (quoted) {
    AppendQuoted(text);
  } else if (!text.empty()) {
    // The view of a column the row lacks has no data pointer for memcpy.
    std::memcpy(Room(text.size()), text.data(), text.size());
  }
}

void CsvWriter::PlainField(std::string_view text) {
  // The delimiter and the text in one piece of room. An empty text (the view
  // of a column the row lacks has no data pointer) copies nothing.
  const std::size_t separator = firstField_ ? 0 : 1;
  firstField_ = false;
  char* const at = Room(separator + text.size());
  if (separator != 0)
    *at = delimiter_;
  CopyBytes(at + separator, text.data(), text.size());
}

void CsvWriter::DecimalCommaField(std::string_view number) {
  std::string text(number);
  std::replace(text.begin(), text.end(), '.', ',');
  Field(text);
}

void CsvWriter::PlainFields(std::span<const std::string* const> texts) {
  std::size_t bytes = texts.size() - (firstField_ ? 1 : 0);  // the delimiters
  for (const std::string* text : texts)
    bytes += text->size();
  char* at = Room(bytes);
  for (const std::string* text : texts) {
    if (!firstField_)
      *at++ = delimiter_;
    firstField_ = false;
    CopyBytes(at, text->data(), text->size());
    at += text->size();
  }
}

void CsvWriter::HeaderField(std::string_view name) {
  const std::string_view candidates(kDelimiterCandidates.data(), kDelimiterCandidates.size());
  // A view of the exact characters: as a C string the NUL would end the list.
  const char triggers[] = {delimiter_, '"', '\r', '\n', '\0'};
  Separate();
  if (name.find_first_of(std::string_view(triggers, sizeof triggers)) != std::string_view::npos ||
      name.find_first_of(candidates) != std::string_view::npos)
    AppendQuoted(name);
  else if (!name.empty())
    std::memcpy(Room(name.size()), name.data(), name.size());
}

void CsvWriter::AppendQuoted(std::string_view text) {
  // At most every byte doubled, and the two quotes around.
  char* const start = Room(2 * text.size() + 2);
  char* at = start;
  *at++ = '"';
  for (const char c : text) {
    if (c == '"')
      *at++ = '"';
    *at++ = c;
  }
  *at++ = '"';
  end_ -= 2 * text.size() + 2 - static_cast<std::size_t>(at - start);
}

void CsvWriter::EndRecord() {
  const std::string_view end = crlf_ ? std::string_view("\r\n") : std::string_view("\n");
  std::memcpy(Room(end.size()), end.data(), end.size());
  out_.resize(end_);
  firstField_ = true;
}

}  // namespace skerrit::csv
