// What a check of typed input gives back: the text in its standard form, and
// whether the check accepted it.
#pragma once

#include <string>

namespace skerrit {

struct CheckedText {
  // The standard form when accepted; when refused the text as far as the
  // check got with it, for the caller to discard or show.
  std::string text;
  bool accepted = false;
};

}  // namespace skerrit
