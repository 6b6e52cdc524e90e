// What a fuzz target does when an invariant fails: name it, show the values
// that broke it, and abort, so that libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace skerrit::fuzz {

// `detail` should hold the values the reader needs to see why.
[[noreturn]] inline void Violated(std::string_view invariant, const std::string& detail) {
  std::fprintf(stderr, "invariant violated: %.*s\n  %s\n", static_cast<int>(invariant.size()),
               invariant.data(), detail.c_str());
  std::abort();
}

inline void Require(bool holds, std::string_view invariant, const std::string& detail = {}) {
  if (!holds)
    Violated(invariant, detail);
}

// A text shown with its bytes escaped, so that a blank or control byte in a
// failing input is visible in the message.
inline std::string Quoted(std::string_view text) {
  std::string shown = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

// A double with all its digits, so that a failing value can be typed back in.
inline std::string Exact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace skerrit::fuzz
