// The real program on positions from a GPS: read from wgs84_lat and wgs84_lon
// with either shift, refused by column, and written so that the output
// converts again to the same positions.
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "cli_test.h"
#include "text/angle_text.h"

namespace skerrit::cli::test {
namespace {

constexpr std::string_view kDegreesWarning =
    ": Skal være decimalgrader, f.eks. 56.1494 eller 56,1494";

struct RowExpectation {
  std::string status;
  std::string lat;  // empty: not compared
  std::string message;
};

TEST(Wgs84Input, EachShiftTakesTheRowsBackOntoTheChains) {
  struct Run {
    std::vector<std::string> options;
    std::string note;
    std::string typedLat;  // "punktum" and "komma" on the chains' datum
    std::string bothLat;   // "begge": the WGS84 latitude of its lat 56:09.000
  };
  // Fixed: 56.1494 * 60 + 0.036 = 56:09.000. PROJ puts the same WGS84
  // position about 2 m farther north there.
  const std::vector<Run> runs = {
      {{}, "lat/lon fra wgs84_lat/wgs84_lon (fast forskydning)", "56:09.000", "56.149400"},
      {{"--datum-shift", "fixed"},
       "lat/lon fra wgs84_lat/wgs84_lon (fast forskydning)",
       "56:09.000",
       "56.149400"},
      // PROJ 9.1.1 (Debian 12), "ED50 to WGS 84 (25)".
      {{"--datum-shift", "proj"},
       "lat/lon fra wgs84_lat/wgs84_lon (PROJ ED50→WGS84)",
       "56:09.001",
       "56.149391"},
  };
  // Each converted row's ellipse is uncorrected, and its message says so first.
  const std::string uncorrected = "uden korrektion";
  for (const Run& r : runs) {
    SCOPED_TRACE(r.note);
    std::vector<std::string> arguments = r.options;
    arguments.push_back(DataFile("wgs84_positions.csv").string());
    const RunResult run = RunConvert(arguments);
    EXPECT_EQ(run.status, 1) << run.err;
    const OutputTable table(run.out, ';');
    const std::vector<RowExpectation> expected = {
        {"ok", r.typedLat, uncorrected + "; " + r.note},
        {"ok", r.typedLat, uncorrected + "; " + r.note},
        // Behind the master its lines cross again 5.4 km off, as likely the
        // mark from a start typed 1.3 km from the fix: to check, that crossing named.
        {"check", "", uncorrected + "; " + r.note},
        // Typed lat/lon outrank the WGS84 columns; a degree north of them.
        {"ok", "56:09.000",
         uncorrected + "; lat/lon brugt; wgs84_lat/wgs84_lon pegede 111.4 km derfra"},
        {"ok", "56:09.000", uncorrected},
        {"error", "", "wgs84_lat" + std::string(kDegreesWarning)},
        {"error", "", "wgs84_lat" + std::string(kDegreesWarning)},
        {"error", "", "wgs84_lon: Position skal være imellem 1:00.00 og 20:00.00"},
        {"error", "", "wgs84_lat: Position skal være imellem 40:00.00 og 70:00.00"},
    };
    ASSERT_EQ(table.RowCount(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
      SCOPED_TRACE(table.At(row, "name"));
      EXPECT_EQ(table.At(row, "status"), expected[row].status);
      EXPECT_EQ(table.At(row, "message"), expected[row].message);
      if (!expected[row].lat.empty()) {
        EXPECT_EQ(table.At(row, "lat"), expected[row].lat);
      }
    }
    // Both decimal marks read alike; the readings are those of the position.
    EXPECT_EQ(table.At(1, "red"), table.At(0, "red"));
    EXPECT_EQ(table.At(1, "wgs84_lat"), table.At(0, "wgs84_lat"));
    // Typed lat/lon outrank the WGS84 columns, which are written anew.
    EXPECT_EQ(table.At(3, "wgs84_lat"), r.bothLat);
    EXPECT_EQ(table.At(4, "wgs84_lat"), r.bothLat);
    // A refused row keeps the texts it had.
    EXPECT_EQ(table.At(6, "wgs84_lat"), "56°09'");
    EXPECT_EQ(table.At(6, "wgs84_lon"), "10,2154");
  }
}

// The output's wgs84 columns are read again, and outranked by its lat and
// lon: a converted row's readings (now a fix) give its position again, a
// refused row is refused again for the texts it kept.
TEST(Wgs84Input, AnOutputConvertsAgainToTheSamePositions) {
  for (const std::string shift : {"fixed", "proj"}) {
    SCOPED_TRACE(shift);
    const RunResult first =
        RunConvert({"--datum-shift", shift, DataFile("wgs84_positions.csv").string()});
    const RunResult second = RunConvert({"--datum-shift", shift, "-"}, std::nullopt, first.out);
    EXPECT_EQ(second.status, first.status) << second.err;
    const OutputTable before(first.out, ';');
    const OutputTable after(second.out, ';');
    ASSERT_EQ(after.Header(), before.Header());
    ASSERT_EQ(after.RowCount(), before.RowCount());
    for (std::size_t row = 0; row < before.RowCount(); ++row) {
      SCOPED_TRACE(before.At(row, "name"));
      ASSERT_EQ(after.At(row, "status"), before.At(row, "status"));
      if (before.At(row, "status") == "error") {
        EXPECT_EQ(after.At(row, "message"), before.At(row, "message"));
        EXPECT_EQ(after.At(row, "wgs84_lat"), before.At(row, "wgs84_lat"));
        continue;
      }
      EXPECT_EQ(after.At(row, "message"), "uden korrektion");  // and quietly otherwise
      EXPECT_EQ(after.At(row, "red"), before.At(row, "red"));
      EXPECT_NEAR(ParseAngleText(after.At(row, "lat")), ParseAngleText(before.At(row, "lat")),
                  0.002);
      EXPECT_NEAR(ParseAngleText(after.At(row, "lon")), ParseAngleText(before.At(row, "lon")),
                  0.002);
    }
  }
}

TEST(Wgs84Input, RefusesAnUnknownShift) {
  const RunResult run =
      RunConvert({"--datum-shift", "grid", DataFile("wgs84_positions.csv").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "skerrit-convert: --datum-shift: grid is neither fixed nor proj (see --help)\n");
}

// Without PROJ's database the PROJ shift is refused before any output, in
// one line that names what is missing; the fixed shift does not need it.
TEST(Wgs84Input, WithoutProjsDatabaseOnlyTheProjShiftIsRefused) {
  ScratchDirectory empty;
  ASSERT_EQ(::setenv("PROJ_DATA", empty.Path().c_str(), 1), 0);
  const RunResult proj =
      RunConvert({"--datum-shift", "proj", DataFile("wgs84_positions.csv").string()});
  const RunResult fixed = RunConvert({DataFile("wgs84_positions.csv").string()});
  ::unsetenv("PROJ_DATA");
  EXPECT_EQ(proj.status, 2);
  EXPECT_EQ(proj.out, "");
  EXPECT_EQ(proj.err,
            "skerrit-convert: --datum-shift proj: PROJ cannot find its database proj.db (Debian "
            "package proj-data; PROJ_DATA names the folder that holds it)\n");
  EXPECT_EQ(fixed.status, 1) << fixed.err;
}

}  // namespace
}  // namespace skerrit::cli::test
