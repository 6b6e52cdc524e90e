/*
 * Checks the steps that turn a marks file's header into a map of columns: where the header ends,
 * which character separates its fields, and which column each name stands for. FindLineEnd and
 * DetectDelimiter are tried on raw text with its quotes, KnownColumnOf and MapHeader on names
 * already split. Each test feeds literal input to its own step, so none relies on another's
 * result.
 */
#include "marks/header_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv/csv_dialect.h"

namespace skerrit::marks {
namespace {

struct NameCase {
  std::string name;
  std::optional<KnownColumn> column;
};

TEST(KnownColumnOf, TakesEnglishAndDanishNamesInAnyCase) {
  const std::vector<NameCase> cases = {
      {"name", KnownColumn::Name},
      {"NAVN", KnownColumn::Name},
      {" Navn\t", KnownColumn::Name},
      {"chain", KnownColumn::Chain},
      {"Kæde", KnownColumn::Chain},
      {"KÆDE", KnownColumn::Chain},
      {"red", KnownColumn::Red},
      {"RØD", KnownColumn::Red},
      {"Grøn", KnownColumn::Green},
      {"GRØN", KnownColumn::Green},
      {"Purple", KnownColumn::Purple},
      {"VIOLET", KnownColumn::Purple},
      {"lat", KnownColumn::Lat},
      {"NB", KnownColumn::Lat},
      {"Lon", KnownColumn::Lon},
      {"el", KnownColumn::Lon},
      // Read as a GPS position when lat and lon are empty.
      {"WGS84_Lat", KnownColumn::Wgs84Lat},
      {"wgs84_lon", KnownColumn::Wgs84Lon},
      {"kaede", std::nullopt},
      {"latitude", std::nullopt},
      {"rod", std::nullopt},
      {"", std::nullopt},
      // Å folds too, but names no column; a lone lead byte is left alone.
      {"ÅR", std::nullopt},
      {"chain\xC3", std::nullopt},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(KnownColumnOf(c.name), c.column) << c.name;
  // Folding only lowers the case, of Æ, Ø and Å as well as ASCII; the blank between words stays.
  EXPECT_EQ(FoldHeaderName("ÆØÅ Dybde"), "æøå dybde");
}

TEST(MapHeader, FindsKnownColumnsAndCarriesTheRest) {
  const auto map = MapHeader({"Dybde", "kæde", "NB", "Status", "note", "el", "line"});
  ASSERT_TRUE(map) << map.Reason();
  // The known array is indexed by the column's enum value and holds a field index counted from 0,
  // so "kæde", the second name, gives 1.
  EXPECT_EQ(map->known[static_cast<std::size_t>(KnownColumn::Chain)], 1u);
  EXPECT_EQ(map->known[static_cast<std::size_t>(KnownColumn::Lat)], 2u);
  EXPECT_EQ(map->known[static_cast<std::size_t>(KnownColumn::Lon)], 5u);
  // A column the header lacks holds kAbsent, which must be tested for before the value is used as
  // an index.
  EXPECT_EQ(map->known[static_cast<std::size_t>(KnownColumn::Red)], HeaderMap::kAbsent);
  // Computed columns (status, line) are not carried: they are written anew.
  EXPECT_EQ(map->carried, (std::vector<std::size_t>{0, 4}));
  // Runs parallel to the carried indexes: field 4 is "note". The names keep the header's own
  // spelling, not the folded one.
  EXPECT_EQ(map->carriedNames, (std::vector<std::string>{"Dybde", "note"}));
  EXPECT_EQ(map->fieldCount, 7u);
}

TEST(MapHeader, RefusesAHeaderWithoutChainOrWithAColumnTwice) {
  const auto noChain = MapHeader({"navn", "rød", "grøn"});
  EXPECT_FALSE(noChain);
  EXPECT_NE(noChain.Reason().find("no chain column"), std::string::npos) << noChain.Reason();
  // "lat" and "NB" differ as text but name the same column, so a repeat is judged by column, not
  // by spelling.
  const auto twice = MapHeader({"chain", "lat", "NB"});
  EXPECT_FALSE(twice);
  EXPECT_NE(twice.Reason().find("lat"), std::string::npos) << twice.Reason();
  EXPECT_NE(twice.Reason().find("twice"), std::string::npos) << twice.Reason();
}

struct DelimiterCase {
  std::string header;
  char delimiter;
};

TEST(DetectDelimiter, CountsOutsideQuotes) {
  const std::vector<DelimiterCase> cases = {
      {"name,chain,red", ','},
      {"navn;kæde;rød;grøn", ';'},
      {"navn\tkæde\trød", '\t'},
      {"chain", ','},
      {"\"a;b;c\",chain,x", ','},  // the semicolons are inside quotes
      {"\"Dybde, m\";kæde;nb", ';'},
      {"a,b;c", ','},  // a tie goes to the comma
      {"a;b\tc", ';'},
  };
  for (const DelimiterCase& c : cases)
    EXPECT_EQ(csv::DetectDelimiter(c.header), c.delimiter) << c.header;
}

TEST(FindLineEnd, SkipsLineBreaksInsideQuotes) {
  // The result is the index of the break itself, or of the \r in \r\n, so it equals the length of
  // the header text: "chain,red" has 9 characters.
  EXPECT_EQ(csv::FindLineEnd("chain,red\nx"), 9u);
  EXPECT_EQ(csv::FindLineEnd("chain,red\r\nx"), 9u);
  EXPECT_EQ(csv::FindLineEnd("\"two\nlines\",chain\n"), 17u);
  // A doubled quote leaves the text still quoted, so the break at 11 is passed over and the one at
  // 24 found.
  EXPECT_EQ(csv::FindLineEnd("\"say \"\"hi\"\"\nstill\",chain\n"), 24u);
  EXPECT_EQ(csv::FindLineEnd("\"open\nquote"), std::string_view::npos);
  // Text without a closing break gives npos, just as an open quote does.
  EXPECT_EQ(csv::FindLineEnd("chain"), std::string_view::npos);
}

}  // namespace
}  // namespace skerrit::marks
