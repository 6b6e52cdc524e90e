// Texts as a wrapped label shows them (the dialog's question, its warnings,
// its status line): a reading or a position is never broken across lines.
// UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace skerrit {

// U+00A0 in UTF-8: a line is never broken there.
inline constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// `text` with each blank a no-break space: "1A 51.685" stays one piece. The
// reading fields and the converter's columns keep the blank they are typed
// and read with.
std::string UnbrokenText(std::string_view text);

}  // namespace skerrit
