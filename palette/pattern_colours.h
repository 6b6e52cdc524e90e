// The colours the patterns are drawn in, for every front end that draws
// them: the lattice picture, the reading fields' marks and the layers for
// chart software. Channels of 8-bit sRGB, 0 to 255 each.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/pattern.h"

namespace skerrit {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// The colour of a pattern's lines and of its reading field's mark
// (res/mark_*.xpm paint the same); none for a value that is not a pattern.
inline constexpr std::optional<Rgb> ColourOf(Pattern pattern) {
  switch (pattern) {
    case Pattern::Red:
      return Rgb{0xff, 0x00, 0x00};
    case Pattern::Green:
      return Rgb{0x00, 0xff, 0x00};
    case Pattern::Purple:
      return Rgb{0xff, 0x00, 0xff};
  }
  return std::nullopt;
}

}  // namespace skerrit
