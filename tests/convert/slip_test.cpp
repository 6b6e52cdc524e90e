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
// readings of 54:00 N 8:18.2 E with green a lane too few, which a purple
// lane too many would mend about as well 5 km off: the green change is the
// likelier, its fix the mark, and the purple one is named after it with its
// distance; their suggestion holds the file's delimiter.
struct SlippedRow {
  std::string name, suggestion, status;
  double lat = 55 * 60 + 40.0, lon = 10 * 60 + 50.0;  // the fix, minutes of arc
};
const std::vector<SlippedRow> kSlippedRows = {
    {"Vrag", "rød 1E 3.934 → 1D 3.934 (zone)", "check"},
    {"Skær", "violet 1A 61.685 → 1A 51.685 (ti lanes)", "check"},
    {"Sten", "violet 1A 52.685 → 1A 51.685 (lane)", "check"},
    {"Rent", "", "ok"},
    {"Tom", "", "error"},
    {"Flere", "grøn 2E 34.835 → 2E 35.835 (lane); violet 1B 66.112 → 1B 65.112 (lane), 5.2 km",
     "check", 54 * 60 + 0.0, 8 * 60 + 18.2},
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
                         ":7: check: grøn 2E 34.835 → 2E 35.835 (lane); violet 1B 66.112 → 1B "
                         "65.112 (lane), 5.2 km\n" +
                         "skerrit-convert: " + input +
                         ": 1 of 6 rows failed, 4 to check; their status column reads error or "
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
    EXPECT_NEAR(ParseAngleText(table.At(row, "lat")), expected.lat, 0.002);
    EXPECT_NEAR(ParseAngleText(table.At(row, "lon")), expected.lon, 0.002);
    EXPECT_FALSE(table.At(row, "error_m").empty());
  }
  // The readings stay as typed, in their standard form.
  EXPECT_EQ(table.At(0, "red"), "1E 3.934");
  EXPECT_EQ(table.At(1, "purple"), "1A 61.685");
  EXPECT_EQ(table.At(2, "purple"), "1A 52.685");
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
      run.err.find(input + ": 1 of 6 rows failed, 4 to check; the failed rows are not in the GPX "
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
  EXPECT_EQ(names, (std::vector<std::string>{"Vrag?", "Skær?", "Sten?", "Rent", "Flere?"}));
  ASSERT_EQ(descriptions.size(), 5u);
  EXPECT_EQ(descriptions[0].rfind("rød 1E 3.934 → 1D 3.934 (zone). Kæde 7B, rød 1E 3.934, ", 0), 0u)
      << descriptions[0];
  EXPECT_EQ(descriptions[3].rfind("Kæde 7B, rød 1D 3.934, ", 0), 0u) << descriptions[3];
}

// Slips that a fixed error of a tenth of a lane, or a correction of one, let
// pass: a green zone slip whose typed set happens to close within half a lane
// 15 km from the mark, came back `ok` there, or refused, or the wrong change
// named alone. Each is `check`, and the change that puts the fix at the mark
// is named: as the fix's own, the fix then at the mark, or as an
// alternative with how far its fix lies.
TEST(SlippedReadings, ASlipThatAFixedErrorHidesIsNamed) {
  struct Case {
    std::string row;
    std::vector<std::string> options;
    std::string change;
    double lat, lon;  // the mark, minutes of arc
  };
  const std::string header = "navn;kæde;rød;grøn;violet;nb;el\n";
  const std::vector<Case> cases = {
      {"A;7B;1D 0.931;1D 30.748;1A 50.615;55:39;10:46",
       {},
       "grøn 1D 30.748 → 1C 30.748 (zone)",
       3339.0,
       646.0},
      {"M;7B;1D 0.831;1D 30.648;1A 50.515;;",
       {"--correction", "7B:red=0,green=0,purple=0"},
       "grøn 1D 30.648 → 1C 30.648 (zone)",
       3339.0,
       646.0},
      {"M;7B;1D 0.831;1D 30.648;1A 50.515;;",
       {"--correction", "7B:red=-0.1,green=-0.1,purple=-0.1"},
       "grøn 1D 30.648 → 1C 30.648 (zone)",
       3339.0,
       646.0},
      {"M;7B;1D 0.831;1D 30.648;1A 50.515;;",
       {"--correction", "7B:red=+0.1,green=+0.1,purple=+0.1"},
       "grøn 1D 30.648 → 1C 30.648 (zone)",
       3339.0,
       646.0},
      {"R;7B;1D 16.627;1D 35.719;1A 51.105;;",
       {},
       "grøn 1D 35.719 → 1C 35.719 (zone)",
       3336.0,
       650.0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.push_back("-");
    const std::string trace = c.row + (c.options.empty() ? "" : " " + c.options.back());
    SCOPED_TRACE(trace);
    const RunResult run = RunConvert(arguments, std::nullopt, header + c.row + "\n");
    EXPECT_EQ(run.status, 1);
    const OutputTable table(run.out, ';');
    ASSERT_EQ(table.RowCount(), 1u);
    EXPECT_EQ(table.At(0, "status"), "check");
    const std::string suggestion = table.At(0, "suggestion");
    const std::size_t named = suggestion.find(c.change);
    ASSERT_NE(named, std::string::npos) << suggestion;
    // An alternative is followed by its distance; the first change named
    // without one is the fix's own.
    if (suggestion.compare(named + c.change.size(), 2, ", ") != 0) {
      EXPECT_EQ(named, 0u) << suggestion;
      EXPECT_NEAR(ParseAngleText(table.At(0, "lat")), c.lat, 0.5);
      EXPECT_NEAR(ParseAngleText(table.At(0, "lon")), c.lon, 1.0);
    }
  }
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
