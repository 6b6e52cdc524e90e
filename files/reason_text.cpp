/*
 * Words a Failure as one line of English: a line prefix where it has one, then a sentence chosen
 * by its cause and filled from its texts and count. The SystemFailure functions make failures from
 * errno, one with finished words, the other with a cause that is worded from its texts. Both read
 * errno when called, so no call that may change it can come between the failure and them.
 */
#include "files/reason_text.h"

#include <cerrno>
#include <cstring>

namespace skerrit::files {
namespace {

constexpr std::string_view kCannotCopy = "cannot make a temporary copy of the input in ";

// The text that `failure` names at `n`, empty where it names none.
std::string Named(const Failure& failure, std::size_t n) {
  // Texts go by position, so whoever makes a failure must keep the order its cause lists; a
  // missing one leaves a gap in the sentence rather than an access past the end.
  return n < failure.texts.size() ? failure.texts[n] : std::string();
}

// The words after the line, if any.
std::string Body(const Failure& f) {
  // For limits on a number of things, such as fields or marks; limits in bytes go through
  // Mebibytes instead.
  const std::string count = std::to_string(f.count);
  switch (f.cause) {
    case Cause::Worded:
      return f.reason;
    case Cause::CannotOpen:
      return "cannot open: " + Named(f, 0);
    case Cause::CannotRead:
      return f.texts.empty() ? "cannot read" : "cannot read: " + Named(f, 0);
    case Cause::IsDirectory:
      return "is a directory";
    case Cause::CannotCopy:
      return std::string(kCannotCopy) + Named(f, 0) + ": " + Named(f, 1);
    case Cause::CopyLeavesTooLittle:
      return std::string(kCannotCopy) + Named(f, 0) + ": it would leave less than " +
             Mebibytes(f.count) +
             " free there (give the input as a file, or set TMPDIR to a folder with more room)";
    case Cause::NotUtf8AfterMark:
      return "not valid UTF-8, though the file begins with a UTF-8 byte-order mark";
    case Cause::OutOfMemory:
      return "out of memory";
    case Cause::TooManyFields:
      return "a row of more than " + count + " fields";
    case Cause::RowTooLong:
      return "a row longer than " + Mebibytes(f.count);
    case Cause::HeaderTooLong:
      return "the header line is longer than " + Mebibytes(f.count);
    case Cause::StrayQuote:
      return "a double quote that does not belong there";
    case Cause::FieldTooLong:
      return "a field longer than " + Mebibytes(f.count);
    case Cause::FieldTooLongQuoteOpen:
      return "a field longer than " + Mebibytes(f.count) + " (a quote that is never closed?)";
    case Cause::EmptyFile:
      return "the file is empty: a header line is needed";
    case Cause::QuoteNotClosed:
      return "a quoted field is not closed";
    case Cause::NoHeaderLine:
      return "no header line";
    case Cause::TooManyMarks:
      return "more than " + count + " marks";
    case Cause::MarksTooLarge:
      return "the marks take more than " + Mebibytes(f.count);
    case Cause::XmlTokenTooLong:
      return "an XML tag or comment longer than " + Mebibytes(f.count);
    case Cause::NotXml:
      return "not well-formed XML (" + Named(f, 0) + ")";
    case Cause::NotGpx:
      return "neither CSV nor GPX: the XML's root element is <" + Named(f, 0) + ">";
    case Cause::ColumnTwice:
      return "the header names the column " + Named(f, 0) + " twice (\"" + Named(f, 1) +
             "\" and \"" + Named(f, 2) + "\")";
    case Cause::NoChainColumn:
      return "the header has no chain column (chain or kæde)";
    case Cause::Stopped:
      return "the reading was stopped";
  }
  // The switch handles each Cause and has no default, so a compiler can warn when a new one lacks
  // its words; only a value outside the enumeration gets here.
  return f.reason;
}

}  // namespace

std::string EnglishWords(const Failure& failure) {
  return (failure.line > 0 ? AtLine(failure.line) : std::string()) + Body(failure);
}

Failure SystemFailure(std::string_view what) {
  return Failure{std::string(what) + ": " + std::strerror(errno)};
}

Failure SystemFailure(Cause why) {
  // The system's text becomes the first of the texts, where Body looks for it under CannotOpen and
  // CannotRead.
  return Failure{why, 0, {std::strerror(errno)}};
}

std::string AtLine(long line) {
  return "line " + std::to_string(line) + ": ";
}

std::string Mebibytes(std::uint64_t bytes) {
  // The shift divides by 1048576 and rounds down: 67108864 gives "64 MiB", and anything below
  // 1048576 gives "0 MiB".
  return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace skerrit::files
