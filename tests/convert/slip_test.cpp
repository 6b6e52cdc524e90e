// Rows with one slipped reading: converted with the change named and marked
// check, in the CSV and the GPX output, counted and listed on standard error.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "cli_test.h"
#include "text/angle_text.h"

namespace skerrit::cli::test {
namespace {

// slipped_readings.csv holds the "7B" readings of 55:40.000 N 10:50.000 E
// ("1D 3.934", "1B 45.081", "1A 51.685"), in three rows with one of them
// slipped, once as they are, and a row refused for its one reading; last,
// readings of 54:00 N 8:18.2 E with green a lane too few, which two changes
// would each mend: their suggestion holds the file's delimiter.
struct SlippedRow {
  std::string name, suggestion, status;
};
const std::vector<SlippedRow> kSlippedRows = {
    {"Vrag", "rød 1E 3.934 → 1D 3.934 (zone)", "check"},
    {"Skær", "violet 1A 61.685 → 1A 51.685 (ti lanes)", "check"},
    {"Sten", "violet 1A 52.685 → 1A 51.685 (lane)", "check"},
    {"Rent", "", "ok"},
    {"Tom", "", "error"},
    {"Flere", "grøn 2E 34.835 → 2E 35.835 (lane); violet 1B 66.112 → 1B 65.112 (lane)", "error"},
};

TEST(SlippedReadings, AreCorrectedNamedAndMarkedCheck) {
  const std::string input = DataFile("slipped_readings.csv").string();
  const RunResult run = RunConvert({input});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "skerrit-convert: " + input + ":2: check: rød 1E 3.934 → 1D 3.934 (zone)\n" +
                         "skerrit-convert: " + input +
                         ":3: check: violet 1A 61.685 → 1A 51.685 (ti lanes)\n" +
                         "skerrit-convert: " + input +
                         ":4: check: violet 1A 52.685 → 1A 51.685 (lane)\n" +
                         "skerrit-convert: " + input +
                         ": 2 of 6 rows failed, 3 to check; their status column reads error or "
                         "check\n");
  const OutputTable table(run.out, ';');
  ASSERT_EQ(table.RowCount(), kSlippedRows.size());
  for (std::size_t row = 0; row < kSlippedRows.size(); ++row) {
    const SlippedRow& expected = kSlippedRows[row];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(table.At(row, "name"), expected.name);
    EXPECT_EQ(table.At(row, "suggestion"), expected.suggestion);
    EXPECT_EQ(table.At(row, "status"), expected.status) << table.At(row, "message");
    if (expected.status == "error")
      continue;
    EXPECT_NEAR(ParseAngleText(table.At(row, "lat")), 55 * 60 + 40.0, 0.002);
    EXPECT_NEAR(ParseAngleText(table.At(row, "lon")), 10 * 60 + 50.0, 0.002);
    EXPECT_FALSE(table.At(row, "error_m").empty());
  }
  // The readings stay as typed, in their standard form.
  EXPECT_EQ(table.At(0, "red"), "1E 3.934");
  EXPECT_EQ(table.At(1, "purple"), "1A 61.685");
  EXPECT_EQ(table.At(2, "purple"), "1A 52.685");
  EXPECT_EQ(table.At(5, "message"), "Aflæsningerne passer ikke sammen");
  EXPECT_EQ(table.At(0, "dybde"), "12");
}

// The suggestion is a computed column: converted again, it is replaced, and
// the rows come out as before.
TEST(SlippedReadings, AnOutputConvertsAgainToTheSameRows) {
  ScratchDirectory scratch;
  const auto first = scratch.Path() / "first.csv";
  ASSERT_EQ(RunConvert({DataFile("slipped_readings.csv").string(), "-o", first.string()}).status,
            1);
  const RunResult again = RunConvert({first.string()});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.out, ReadFile(first));
}

TEST(SlippedReadings, GpxNamesEndInAQuestionMarkAndDescriptionsBeginWithTheChange) {
  const std::string input = DataFile("slipped_readings.csv").string();
  const RunResult run = RunConvert({"--format", "gpx", input});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(input + ":6: red: Skal være minst 2 kæder\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(input + ":3: check: violet 1A 61.685 → 1A 51.685 (ti lanes)\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(
      run.err.find(input + ": 2 of 6 rows failed, 3 to check; the failed rows are not in the GPX "
                           "output\n"),
      std::string::npos)
      << run.err;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(run.out.c_str())) << run.out;
  std::vector<std::string> names, descriptions;
  for (const pugi::xml_node waypoint : document.document_element().children("wpt")) {
    names.push_back(waypoint.child_value("name"));
    descriptions.push_back(waypoint.child_value("desc"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Vrag?", "Skær?", "Sten?", "Rent"}));
  ASSERT_EQ(descriptions.size(), 4u);
  EXPECT_EQ(descriptions[0].rfind("rød 1E 3.934 → 1D 3.934 (zone). Kæde 7B, rød 1E 3.934, ", 0), 0u)
      << descriptions[0];
  EXPECT_EQ(descriptions[3].rfind("Kæde 7B, rød 1D 3.934, ", 0), 0u) << descriptions[3];
}

// Standard error lists the first ten rows to check and counts the rest.
TEST(SlippedReadings, ManyRowsToCheckAreListedUpToTen) {
  std::string input = "chain,red,green,purple\n";
  for (int row = 0; row < 12; ++row)
    input += "7B,1D 3.934,1B 45.081,1A 61.685\n";
  for (const std::string jobs : {"1", "4"}) {
    SCOPED_TRACE("--jobs " + jobs);
    const RunResult run = RunConvert({"--jobs", jobs, "-"}, std::nullopt, input);
    EXPECT_EQ(run.status, 1);
    std::string expected;
    for (int line = 2; line < 12; ++line)
      expected += "skerrit-convert: standard input:" + std::to_string(line) +
                  ": check: violet 1A 61.685 → 1A 51.685 (ti lanes)\n";
    expected +=
        "skerrit-convert: standard input: 2 more rows to check\n"
        "skerrit-convert: standard input: 12 of 12 rows to check; their status column reads "
        "check\n";
    EXPECT_EQ(run.err, expected);
  }
}

}  // namespace
}  // namespace skerrit::cli::test
