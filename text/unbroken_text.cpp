/*
 * Copies a text byte by byte, replacing each blank with the two-byte no-break space; bytes of
 * multi-byte UTF-8 characters never equal a blank, so they pass unchanged.
 */
#include "text/unbroken_text.h"

namespace skerrit {

std::string UnbrokenText(std::string_view text) {
  std::string unbroken;
  unbroken.reserve(text.size() + kNoBreakSpace.size());
  for (const char c : text) {
    if (c == ' ')
      unbroken += kNoBreakSpace;
    else
      unbroken += c;
  }
  return unbroken;
}

}  // namespace skerrit
