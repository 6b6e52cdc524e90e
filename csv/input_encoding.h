// The encodings of an input file, decided line by line: a line (ended by LF,
// CR or CRLF) is UTF-8 when all of it is valid UTF-8, and else Windows-1252
// (what older Danish spreadsheets write), so that one odd byte costs only its
// own line. A file that begins with a UTF-8 byte-order mark is UTF-8 through
// and through: a line that is not is an error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skerrit::csv {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Checks bytes for valid UTF-8 as they arrive in pieces of any size: a
// sequence may be split between two pieces. Overlong forms, surrogates and
// code points beyond U+10FFFF are invalid.
class Utf8Validator {
 public:
  // Takes the next piece; false once any byte so far was invalid.
  bool Feed(std::string_view bytes);
  // True when every byte fed was valid and no sequence is left unfinished.
  bool Complete() const { return valid_ && pending_ == 0; }

 private:
  bool valid_ = true;
  int pending_ = 0;            // continuation bytes still expected
  unsigned char low_ = 0x80;   // bounds of the next continuation byte, which
  unsigned char high_ = 0xBF;  // are narrower after E0, ED, F0 and F4
};

bool IsValidUtf8(std::string_view bytes);

// The offset of the first CR or LF in `bytes` from `from` on, or npos.
std::size_t FindLineBreak(std::string_view bytes, std::size_t from);

// How many bytes at the start of `bytes` are ASCII (all of them when none is
// beyond), read eight at a time.
std::size_t AsciiPrefix(std::string_view bytes);

// Finds, in bytes that arrive in pieces of any size, the first line that is
// not valid UTF-8, with the line numbers the CSV reader gives (from 1; LF, CR
// and CRLF each end one line). Lines are checked on their own: a sequence
// cannot run on across a line break, whose bytes are never part of one.
class LineEncodingScan {
 public:
  // Takes the next piece; false once a line that is not UTF-8 has been found
  // (what follows need not be fed).
  bool Feed(std::string_view bytes);
  // The end of the input: the last line may lack its line break.
  void Finish();

  // The input begins with the byte-order mark (known once 3 bytes were fed).
  bool ByteOrderMark() const { return start_ == kByteOrderMark; }
  // The first line that is not valid UTF-8, or 0 when there is none so far.
  long FirstInvalidLine() const { return firstInvalid_; }

 private:
  // Counts the lines that ASCII `bytes` end.
  void CountLines(std::string_view bytes);

  Utf8Validator line_;  // the line being read
  std::string start_;   // the first bytes, up to the length of the mark
  long lineNumber_ = 1;
  bool afterCr_ = false;  // the last byte was a CR: a LF now ends no other line
  long firstInvalid_ = 0;
};

// Appends the UTF-8 form of Windows-1252 `bytes` to `out`. The five bytes that
// Windows-1252 leaves undefined (81, 8D, 8F, 90, 9D) become the C1 control
// characters of the same value, as web browsers read them.
void AppendWindows1252AsUtf8(std::string_view bytes, std::string& out);

}  // namespace skerrit::csv
