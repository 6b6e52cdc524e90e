// Which input column holds what: the header names in English or Danish, in
// any order and case, and the columns that are carried through untouched.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/result.h"

namespace skerrit::marks {

// The columns the converter reads, in the order it writes them.
// wgs84_lat and wgs84_lon are read as a position when lat and lon are empty,
// and written anew as the position shifted to WGS84.
enum class KnownColumn : std::size_t {
  Name,
  Chain,
  Red,
  Green,
  Purple,
  Lat,
  Lon,
  Wgs84Lat,
  Wgs84Lon
};
inline constexpr std::size_t kKnownColumnCount = 9;

// The English name of a known column, as the output header writes it.
std::string_view KnownColumnName(KnownColumn column);

// A header name lowered for comparison: ASCII A to Z and the Danish Æ, Ø, Å
// (UTF-8) become lower case, blanks and tabs around the name are dropped.
std::string FoldHeaderName(std::string_view name);

// The known column a header name stands for ("Kæde" and "CHAIN" both give
// Chain), or none.
std::optional<KnownColumn> KnownColumnOf(std::string_view name);

// True for the names of the columns that the converter computes and writes
// itself from nothing of the input (line, pair, the error and other-crossing
// columns, suggestion, the correction's columns, status, message): an input column of that name is
// dropped, so that a converted file can be converted again.
bool IsComputedColumnName(std::string_view name);

// The computed columns that the converter fills for a fix alone, never for a
// position's readings: residual, other_lat, other_lon, other_km.
inline constexpr std::size_t kFixFigureCount = 4;

struct HeaderMap {
  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
  // Input field index of each known column, or kAbsent.
  std::array<std::size_t, kKnownColumnCount> known;
  // Input field indices of the carried-through columns, in input order.
  std::vector<std::size_t> carried;
  // The header texts of the carried-through columns, as the input gave them.
  std::vector<std::string> carriedNames;
  // Input field indices of the fix's own columns (kFixFigureCount), or
  // kAbsent: dropped like every computed column, but read to tell a
  // position's row of a converter's output from a fix's.
  std::array<std::size_t, kFixFigureCount> fixFigures;
  std::size_t fieldCount = 0;
};

// The map of a header row. Fails when the header cannot be used: no chain
// column, or a known column named twice.
files::Result<HeaderMap> MapHeader(const std::vector<std::string>& names);

// The field at `index` (a HeaderMap index) of a row: empty for kAbsent, and
// for a field that a short row lacks.
std::string_view FieldAt(std::span<const std::string_view> fields, std::size_t index);

// The fields of a row past its header's columns, up to the last one that is
// not empty: none when all of them are empty.
std::span<const std::string_view> ExtraFields(const HeaderMap& header,
                                              std::span<const std::string_view> fields);

// Whether a row is a converter's output row of a position's readings, as far
// as its columns tell: the header has every one of the fix's own columns
// (HeaderMap::fixFigures), as the converter's output has, and the row leaves
// them all empty. A fix of three readings fills residual, and one of two
// whose lines cross again the other crossing; a position's readings fill
// neither.
bool WrittenAsPosition(const HeaderMap& header, std::span<const std::string_view> fields);

}  // namespace skerrit::marks
