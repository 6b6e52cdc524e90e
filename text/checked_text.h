// What a check of typed input gives back: the text in its standard form, and
// whether the check accepted it.
#pragma once

#include <string>
#include <utility>

namespace skerrit {

struct CheckedText {
  // The standard form when accepted; when refused the text as far as the
  // check got with it, for the caller to discard or show.
  std::string text;
  bool accepted = false;
};

// The text of `checked`, with `valid` set to 1 when accepted and 0 when
// refused: the form of the record interface's NormalizeReading and
// ValidatePositionText.
inline std::string TextWithFlag(CheckedText checked, int& valid) {
  valid = checked.accepted ? 1 : 0;
  return std::move(checked.text);
}

}  // namespace skerrit
