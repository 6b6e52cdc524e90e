// --decimal-comma: the computed decimal numbers with a comma, as spreadsheets
// under a Danish locale read them, and nothing else changed; such an output
// converts again as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cli_test.h"

namespace skerrit::cli::test {
namespace {

// A fix of three readings (residual), one of two whose lines cross again
// (other_lat to other_km), the readings of a GPS position, and a refused
// row whose own WGS84 text and carried decimal must stay as typed.
const std::vector<std::vector<std::string>> kRows = {
    {"name", "chain", "red", "green", "purple", "lat", "lon", "wgs84_lat", "wgs84_lon", "depth"},
    {"Vrag", "7B", "1D 3.934", "1B 45.081", "1A 51.685", "", "", "", "", "12.5"},
    {"Bøje", "0A", "1A 5.808", "1C 41.611", "", "56:32", "15:03", "", "", ""},
    {"Havn", "7B", "", "", "", "", "", "56.1494", "10.2154", "3.25"},
    {"Sten", "7B", "c 5.5", "", "", "56:09", "10:13", "56.5", "", "0.5"},
};

const std::set<std::string> kDecimalColumns = {"wgs84_lat", "wgs84_lon", "residual", "other_km"};

std::string InputWith(char delimiter) {
  std::string text;
  for (const std::vector<std::string>& row : kRows) {
    for (std::size_t i = 0; i < row.size(); ++i)
      text += (i == 0 ? "" : std::string(1, delimiter)) + row[i];
    text += "\n";
  }
  return text;
}

RunResult Convert(const std::string& input, std::vector<std::string> options) {
  options.push_back("-");
  return RunConvert(options, std::nullopt, input);
}

class DecimalCommaTest : public testing::TestWithParam<char> {};

TEST_P(DecimalCommaTest, OnlyTheComputedDecimalNumbersTakeAComma) {
  const char delimiter = GetParam();
  const RunResult plain = Convert(InputWith(delimiter), {});
  const RunResult comma = Convert(InputWith(delimiter), {"--decimal-comma"});
  EXPECT_EQ(comma.status, plain.status);
  EXPECT_EQ(plain.status, 1) << plain.err;  // "Sten" is refused
  const auto plainRecords = ParseCsv(plain.out, delimiter);
  const auto commaRecords = ParseCsv(comma.out, delimiter);
  ASSERT_EQ(commaRecords.size(), kRows.size());
  ASSERT_EQ(plainRecords.size(), kRows.size());
  const std::vector<std::string>& header = plainRecords.front();
  EXPECT_EQ(commaRecords.front(), header);
  const auto status = std::find(header.begin(), header.end(), "status") - header.begin();

  std::set<std::string> changed;
  for (std::size_t row = 1; row < plainRecords.size(); ++row) {
    const bool converted = plainRecords[row][static_cast<std::size_t>(status)] == "ok";
    for (std::size_t column = 0; column < header.size(); ++column) {
      SCOPED_TRACE(header[column] + " of row " + std::to_string(row));
      std::string expected = plainRecords[row][column];
      if (converted && kDecimalColumns.count(header[column]) > 0 && !expected.empty()) {
        EXPECT_NE(expected.find('.'), std::string::npos);
        std::replace(expected.begin(), expected.end(), '.', ',');
        changed.insert(header[column]);
      }
      EXPECT_EQ(commaRecords[row][column], expected);
    }
  }
  EXPECT_EQ(changed, kDecimalColumns);  // each was written on some row
  if (delimiter == ',') {
    EXPECT_NE(comma.out.find(",\"56,149400\",\"10,215400\","), std::string::npos) << comma.out;
  }
}

// Converted again, with the switch or without, the output reads as the one
// written with points does: its WGS84 columns name the same places, quietly.
TEST_P(DecimalCommaTest, TheOutputConvertsAgainAsTheOneWithPoints) {
  const char delimiter = GetParam();
  const RunResult plain = Convert(InputWith(delimiter), {});
  const RunResult comma = Convert(InputWith(delimiter), {"--decimal-comma"});
  for (const bool switched : {false, true}) {
    SCOPED_TRACE(switched ? "again with --decimal-comma" : "again without");
    const std::vector<std::string> options =
        switched ? std::vector<std::string>{"--decimal-comma"} : std::vector<std::string>{};
    const RunResult again = Convert(comma.out, options);
    EXPECT_EQ(again.status, plain.status);
    EXPECT_EQ(again.out, Convert(plain.out, options).out);
    // No message that the WGS84 columns named another place, or none.
    EXPECT_EQ(again.out.find("wgs84_lat/wgs84_lon"), std::string::npos) << again.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Delimiters, DecimalCommaTest, testing::Values(';', ',', '\t'),
                         [](const testing::TestParamInfo<char>& delimiter) {
                           return delimiter.param == ';'   ? std::string("semicolon")
                                  : delimiter.param == ',' ? std::string("comma")
                                                           : std::string("tab");
                         });

// GPX has its own decimal points, which the switch leaves alone.
TEST(DecimalComma, LeavesGpxAsItIs) {
  const std::string input = InputWith(';');
  EXPECT_EQ(Convert(input, {"--format", "gpx", "--decimal-comma"}).out,
            Convert(input, {"--format", "gpx"}).out);
}

}  // namespace
}  // namespace skerrit::cli::test
