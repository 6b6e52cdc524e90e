// The two encodings an input file may be in: UTF-8, or Windows-1252 (what
// older Danish spreadsheets write) when the bytes are not valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skerrit::cli {

enum class InputEncoding { Utf8, Windows1252 };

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

// Appends the UTF-8 form of Windows-1252 `bytes` to `out`. The five bytes that
// Windows-1252 leaves undefined (81, 8D, 8F, 90, 9D) become the C1 control
// characters of the same value, as web browsers read them.
void AppendWindows1252AsUtf8(std::string_view bytes, std::string& out);

}  // namespace skerrit::cli
