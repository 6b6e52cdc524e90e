// Readings written for a list of positions, converted back as fixes, return
// the positions to within what three decimals allow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_test.h"
#include "text/angle_text.h"

namespace skerrit::cli::test {
namespace {

struct Area {
  std::string chain;
  int latMinutes;  // the south-west corner of a grid of positions
  int lonMinutes;
};

// 6 x 6 positions about 25 km apart in each chain's area.
std::string PositionsFile() {
  const std::vector<Area> areas = {
      {"7B", 55 * 60 + 20, 9 * 60 + 40},
      {"10B", 58 * 60 + 10, 10 * 60 + 40},
      {"0A", 55 * 60 + 40, 15 * 60},
      {"9B", 53 * 60 + 10, 6 * 60 + 50},
  };
  std::string positions = "name,chain,lat,lon\n";
  for (const Area& area : areas) {
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) {
        // Steps of 13.417' and 19.733' so that the thousandths are not all 0.
        const double lat = area.latMinutes + i * 13.417;
        const double lon = area.lonMinutes + j * 19.733;
        positions += area.chain + "-" + std::to_string(i) + std::to_string(j) + "," + area.chain +
                     "," + FormatAngleText(lat) + "," + FormatAngleText(lon) + "\n";
      }
    }
  }
  return positions;
}

// The readings of each position, with a rough position (1' south, 1.5' east
// of it, closer than any other crossing of its lines) or with none.
std::string FixesFile(const OutputTable& readings, bool withRoughPosition) {
  std::string fixes = "name,chain,red,green,purple,lat,lon\n";
  for (std::size_t row = 0; row < readings.RowCount(); ++row) {
    std::string lat;
    std::string lon;
    if (withRoughPosition) {
      lat = FormatAngleText(ParseAngleText(readings.At(row, "lat")) - 1.0);
      lon = FormatAngleText(ParseAngleText(readings.At(row, "lon")) + 1.5);
    }
    fixes += readings.At(row, "name") + "," + readings.At(row, "chain") + "," +
             readings.At(row, "red") + "," + readings.At(row, "green") + "," +
             readings.At(row, "purple") + "," + lat + "," + lon + "\n";
  }
  return fixes;
}

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    const RunResult run = RunConvert({"-"}, std::nullopt, PositionsFile());
    ASSERT_EQ(run.status, 0) << run.err;
    readings_ = run.out;
  }

  void ExpectSamePosition(const OutputTable& positions, const OutputTable& fixes, std::size_t row) {
    EXPECT_NEAR(ParseAngleText(fixes.At(row, "lat")), ParseAngleText(positions.At(row, "lat")),
                0.002);
    EXPECT_NEAR(ParseAngleText(fixes.At(row, "lon")), ParseAngleText(positions.At(row, "lon")),
                0.002);
  }

  std::string readings_;
};

// Every row comes back `ok` but where, behind a master, the lines cross
// again within a few kilometres, as likely the mark from a start 2 km off:
// such a row is to check, that crossing named as the other one too.
TEST_F(RoundTrip, FromARoughPosition) {
  constexpr double kNearbyCrossingKm = 15.0;
  const OutputTable positions(readings_, ',');
  const RunResult back = RunConvert({"-"}, std::nullopt, FixesFile(positions, true));
  const OutputTable fixes(back.out, ',');
  ASSERT_EQ(fixes.RowCount(), positions.RowCount());
  bool anyCheck = false;
  for (std::size_t row = 0; row < fixes.RowCount(); ++row) {
    SCOPED_TRACE(positions.At(row, "name"));
    ExpectSamePosition(positions, fixes, row);
    if (fixes.At(row, "status") == "ok")
      continue;
    anyCheck = true;
    EXPECT_EQ(fixes.At(row, "status"), "check");
    ASSERT_FALSE(fixes.At(row, "other_km").empty());
    EXPECT_LT(std::stod(fixes.At(row, "other_km")), kNearbyCrossingKm);
    EXPECT_EQ(fixes.At(row, "suggestion")
                  .rfind("anden skæring " + fixes.At(row, "other_lat") + " " +
                             fixes.At(row, "other_lon") + ", ",
                         0),
              0u);
  }
  EXPECT_EQ(back.status, anyCheck ? 1 : 0) << back.err;
}

TEST_F(RoundTrip, FromTheChainsMiddleNeverAWrongPosition) {
  const OutputTable positions(readings_, ',');
  const RunResult back = RunConvert({"-"}, std::nullopt, FixesFile(positions, false));
  const OutputTable fixes(back.out, ',');
  ASSERT_EQ(fixes.RowCount(), positions.RowCount());
  for (std::size_t row = 0; row < fixes.RowCount(); ++row) {
    SCOPED_TRACE(positions.At(row, "name"));
    // Three readings pin every mark down; the two of "0A" may leave two
    // crossings, and then the row says so instead of picking one.
    if (positions.At(row, "chain") == "0A" && fixes.At(row, "status") == "error") {
      EXPECT_EQ(fixes.At(row, "message"),
                "Kan ikke finde position! To positioner passer; angiv lat og lon");
      continue;
    }
    EXPECT_EQ(fixes.At(row, "status"), "ok") << fixes.At(row, "message");
    ExpectSamePosition(positions, fixes, row);
  }
}

}  // namespace
}  // namespace skerrit::cli::test
