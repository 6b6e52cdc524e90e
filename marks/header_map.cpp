/*
 * Turns a header row into a HeaderMap, through which the rows below it are then read. MapHeader
 * tries each name first as a known column, then as a computed one, and carries the rest through by
 * index; both tests fold the name first. The functions that take a row work by field index alone,
 * so they need the map made from that row's own header.
 */
#include "marks/header_map.h"

#include <utility>

namespace skerrit::marks {
namespace {

struct ColumnNames {
  KnownColumn column;
  std::string_view english;
  std::string_view danish;  // lower case, UTF-8
};

// Rows stand in the order of KnownColumn, since KnownColumnName indexes the table by the enum's
// value; a row out of place would give another column's name.
constexpr std::array<ColumnNames, kKnownColumnCount> kColumnNames = {{
    {KnownColumn::Name, "name", "navn"},
    {KnownColumn::Chain, "chain", "kæde"},
    {KnownColumn::Red, "red", "rød"},
    {KnownColumn::Green, "green", "grøn"},
    {KnownColumn::Purple, "purple", "violet"},
    {KnownColumn::Lat, "lat", "nb"},
    {KnownColumn::Lon, "lon", "el"},
    // A GPS's names, the same in either language.
    {KnownColumn::Wgs84Lat, "wgs84_lat", "wgs84_lat"},
    {KnownColumn::Wgs84Lon, "wgs84_lon", "wgs84_lon"},
}};

constexpr std::array<std::string_view, 18> kComputedNames = {
    "line",           "pair",           "error_m",          "error_minor_m",     "error_azimuth",
    "crossing_angle", "residual",       "other_lat",        "other_lon",         "other_km",
    "suggestion",     "correction_red", "correction_green", "correction_purple", "known_marks",
    "known_km",       "status",         "message"};

// The fix's own columns, in the order of HeaderMap::fixFigures.
constexpr std::array<std::string_view, kFixFigureCount> kFixFigureNames = {"residual", "other_lat",
                                                                           "other_lon", "other_km"};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::string_view KnownColumnName(KnownColumn column) {
  return kColumnNames[static_cast<std::size_t>(column)].english;
}

std::string FoldHeaderName(std::string_view name) {
  while (!name.empty() && IsBlank(name.front()))
    name.remove_prefix(1);
  while (!name.empty() && IsBlank(name.back()))
    name.remove_suffix(1);
  std::string folded(name);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    char& c = folded[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (c == '\xC3' && i + 1 < folded.size()) {
      // Æ C3 86, Ø C3 98, Å C3 85 lie 0x20 below their small letters.
      char& next = folded[i + 1];
      // Other capitals led by C3 stay as they are, such as É (C3 89).
      if (next == '\x86' || next == '\x98' || next == '\x85')
        next = static_cast<char>(static_cast<unsigned char>(next) + 0x20u);
      ++i;
    }
  }
  return folded;
}

std::optional<KnownColumn> KnownColumnOf(std::string_view name) {
  const std::string folded = FoldHeaderName(name);
  for (const ColumnNames& names : kColumnNames) {
    if (folded == names.english || folded == names.danish)
      return names.column;
  }
  return std::nullopt;
}

bool IsComputedColumnName(std::string_view name) {
  const std::string folded = FoldHeaderName(name);
  for (const std::string_view computed : kComputedNames) {
    if (folded == computed)
      return true;
  }
  return false;
}

files::Result<HeaderMap> MapHeader(const std::vector<std::string>& names) {
  HeaderMap map;
  // The arrays have no initial values of their own, and 0 could not mean absent, being the index
  // of the first field.
  map.known.fill(HeaderMap::kAbsent);
  map.fixFigures.fill(HeaderMap::kAbsent);
  map.fieldCount = names.size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (const auto column = KnownColumnOf(names[i])) {
      std::size_t& index = map.known[static_cast<std::size_t>(*column)];
      // Two names for one column clash as well: "Name" and "navn" both give Name, so a header with
      // both fails, and the failure quotes both texts as the input wrote them.
      if (index != HeaderMap::kAbsent) {
        return files::Failure{files::Cause::ColumnTwice,
                              0,
                              {std::string(KnownColumnName(*column)), names[index], names[i]}};
      }
      index = i;
    } else if (!IsComputedColumnName(names[i])) {
      // The two lists grow together, so the same place in each means the same column. An empty
      // header name lands here too, being neither known nor computed.
      map.carried.push_back(i);
      map.carriedNames.push_back(names[i]);
    } else {
      const std::string folded = FoldHeaderName(names[i]);
      for (std::size_t figure = 0; figure < kFixFigureCount; ++figure) {
        // The first of a name given twice, as a known column could not be.
        if (folded == kFixFigureNames[figure] && map.fixFigures[figure] == HeaderMap::kAbsent)
          map.fixFigures[figure] = i;
      }
    }
  }
  if (map.known[static_cast<std::size_t>(KnownColumn::Chain)] == HeaderMap::kAbsent)
    return files::Failure{files::Cause::NoChainColumn};
  return map;
}

std::string_view FieldAt(std::span<const std::string_view> fields, std::size_t index) {
  // kAbsent is the largest size_t, so this one test catches an absent column as well as a short
  // row.
  return index < fields.size() ? std::string_view(fields[index]) : std::string_view();
}

std::span<const std::string_view> ExtraFields(const HeaderMap& header,
                                              std::span<const std::string_view> fields) {
  // Only trailing empty fields are cut. Under a header of 3 columns, the row "a,b,c,,x," has 6
  // fields; the last is cut, and the empty fourth and "x" are given.
  std::size_t end = fields.size();
  while (end > header.fieldCount && fields[end - 1].empty())
    --end;
  return end > header.fieldCount ? fields.subspan(header.fieldCount, end - header.fieldCount)
                                 : std::span<const std::string_view>();
}

bool WrittenAsPosition(const HeaderMap& header, std::span<const std::string_view> fields) {
  for (const std::size_t index : header.fixFigures) {
    // Absence needs its own test: FieldAt gives an empty text for an absent column, so without it
    // each row of a file lacking these columns would pass as a position's.
    if (index == HeaderMap::kAbsent || !FieldAt(fields, index).empty())
      return false;
  }
  return true;
}

}  // namespace skerrit::marks
