// What an input may hold so that the converter's own output reads back in:
// the output row has the converter's own columns besides what it takes from
// the input row, and must still fit the CSV reader's limits (fields and
// bytes in a row). So a header may carry through only as many columns as
// leave room for the converter's own, and a row may give the output only as
// many bytes as leave room for its own texts.
//
// Both are measured on what the output takes from the input, so that an
// output converted again measures the same as its input did: the columns it
// computes itself are dropped when read back, and a known column (chain,
// readings, positions) counts at least the longest text written there.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "files/result.h"
#include "marks/header_map.h"

namespace skerrit::convert {

// Columns kept free in a row for the converter's own (line, pair, the
// figures of quality, status, message, and any added later), with room to
// spare: 21 today.
inline constexpr std::size_t kOwnColumnsRoom = 64;
// Bytes kept free in a row for the converter's own texts (the line number,
// the pair, the figures of quality, status, message), with room to spare:
// a few hundred today.
inline constexpr std::size_t kOwnTextsRoom = std::size_t{16} << 10;
// The longest text the converter writes for a known column other than the
// name (a reading "1A 5.808", an angle "56:09.000", WGS84 degrees), bytes,
// with room to spare.
inline constexpr std::size_t kKnownTextRoom = 32;

// The most columns a header may carry through.
std::size_t MostCarriedColumns();
// The most bytes an output row may take from its input row.
std::size_t MostTakenBytes();

// Fails when the header carries through more than MostCarriedColumns().
files::Result<void> CheckHeaderFits(const marks::HeaderMap& header);

// The bytes the output row takes from the input row `fields`: the name, each
// other known field (at least kKnownTextRoom), the carried fields and those
// past the header that a refused row keeps (marks::ExtraFields).
std::size_t TakenBytes(const marks::HeaderMap& header, std::span<const std::string_view> fields);

// Fails, naming `line`, when the row gives more than MostTakenBytes(), or
// more fields past its header than leave the output room for the carried
// columns and its own (MostCarriedColumns in all).
files::Result<void> CheckRowFits(long line, const marks::HeaderMap& header,
                                 std::span<const std::string_view> fields);

}  // namespace skerrit::convert
