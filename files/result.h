// How the operations on files and their contents fail: one that can fail
// returns a Result, its value or the Failure that says why there is none. A
// Failure is a value, its Cause and what that names (a line, a limit, the
// system's error text), worded by each front end in its own language: the
// command-line programs' English by EnglishWords (files/reason_text.h),
// which Result::Reason gives ("cannot open: No such file or directory",
// "line 7: a quoted field is not closed"), the windows' Danish by theirs.
// Nothing is thrown.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skerrit::files {

// Why an input file was refused, from its opening to its header and rows;
// what each names is said beside it. Worded is every other failure, its
// English words given whole.
enum class Cause : std::uint8_t {
  Worded,
  CannotOpen,  // texts: the system's error text
  CannotRead,  // texts: the system's error text, or none
  IsDirectory,
  CannotCopy,           // a temporary copy of the input; texts: the folder, the system's text
  CopyLeavesTooLittle,  // texts: the folder; count: the bytes to keep free
  NotUtf8AfterMark,     // a line not UTF-8 after a UTF-8 byte-order mark
  OutOfMemory,
  TooManyFields,          // count: the most fields of a row
  RowTooLong,             // count: the most bytes of a row
  HeaderTooLong,          // count: the most bytes of the header line
  StrayQuote,             // a double quote inside an unquoted field
  FieldTooLong,           // count: the most bytes of a field
  FieldTooLongQuoteOpen,  // as FieldTooLong, with its quote still open
  EmptyFile,              // no line at all: no header
  QuoteNotClosed,         // a quoted field open at the end of the file
  NoHeaderLine,           // empty lines only
  TooManyMarks,           // count: the most marks of a file
  MarksTooLarge,          // count: the most bytes the marks of a file may take
  XmlTokenTooLong,        // count: the most bytes of a tag or comment
  NotXml,                 // count: expat's XML_Error; texts: its description
  NotGpx,                 // texts: the name of the XML's root element
  ColumnTwice,            // texts: the column's English name, the two header names
  NoChainColumn,
  Stopped,  // the reading was stopped by whoever asked for it
};

// Why an operation failed.
struct Failure {
  // A failure of its own words: the English that the programs write.
  explicit Failure(std::string words) : reason(std::move(words)) {}
  explicit Failure(Cause why, long atLine = 0, std::vector<std::string> named = {},
                   std::uint64_t number = 0)
      : cause(why), line(atLine), texts(std::move(named)), count(number) {}

  Cause cause = Cause::Worded;
  std::string reason;  // Worded: the words; else empty
  long line = 0;       // the input's line it concerns, 1 first; 0 for none
  std::vector<std::string> texts;
  std::uint64_t count = 0;
};

// The English of a failure, as the command-line programs write it after the
// file's name.
std::string EnglishWords(const Failure& failure);

namespace detail {
// A failure with its English words, shared by the copies of a Result.
struct Failed {
  Failure failure;
  std::string words;
};
inline std::shared_ptr<const Failed> Fail(Failure failure) {
  std::string words = EnglishWords(failure);
  return std::make_shared<const Failed>(Failed{std::move(failure), std::move(words)});
}
inline const std::string& NoReason() {
  static const std::string none;
  return none;
}
}  // namespace detail

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : failed_(detail::Fail(std::move(failure))) {}

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // The English words; empty while there is a value.
  const std::string& Reason() const { return failed_ ? failed_->words : detail::NoReason(); }
  // Why there is no value, to be worded or passed on; only without one.
  const Failure& Why() const { return failed_->failure; }

 private:
  std::optional<T> value_;
  std::shared_ptr<const detail::Failed> failed_;
};

// An operation that gives nothing but may fail: `return {};` for success.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(detail::Fail(std::move(failure))) {}

  explicit operator bool() const { return failed_ == nullptr; }
  const std::string& Reason() const { return failed_ ? failed_->words : detail::NoReason(); }
  const Failure& Why() const { return failed_->failure; }

 private:
  std::shared_ptr<const detail::Failed> failed_;
};

}  // namespace skerrit::files
