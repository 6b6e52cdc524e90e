// The real program on fixes that start far from the mark, and the columns
// that say how good a position is: the error ellipse, the crossing angle, the
// residual of a third reading and the other crossing of two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_test.h"
#include "text/angle_text.h"
#include "text/decimal.h"

namespace skerrit::cli::test {
namespace {

const std::vector<std::string> kFigureColumns = {"error_m",        "error_minor_m", "error_azimuth",
                                                 "crossing_angle", "residual",      "other_lat",
                                                 "other_lon",      "other_km"};

double Number(const std::string& text) {
  std::size_t taken = 0;
  const double value = ReadLeadingDecimal(text, &taken);
  EXPECT_TRUE(taken > 0 && taken == text.size()) << "not a number: \"" << text << "\"";
  return value;
}

OutputTable Converted(const std::string& fixture, const std::vector<std::string>& options = {}) {
  std::vector<std::string> arguments = options;
  arguments.push_back(DataFile(fixture).string());
  const RunResult run = RunConvert(arguments);
  EXPECT_LE(run.status, 1) << run.err;
  return OutputTable(run.out, ';');
}

// A fix whose latitude still moves when its longitude has settled is
// followed on: stopped there, it would lie 26' north of the mark.
TEST(FixQuality, AFixIsFollowedUntilBothCorrectionsAreSmall) {
  const OutputTable table = Converted("half_settled_fix.csv");
  ASSERT_EQ(table.RowCount(), 1u);
  EXPECT_EQ(table.At(0, "status"), "ok") << table.At(0, "message");
  EXPECT_EQ(table.At(0, "pair"), "Grøn/Violet");
  ExpectAngleNear(table.At(0, "lat"), "57:10.000", 0.005);
  ExpectAngleNear(table.At(0, "lon"), "12:42.000", 0.005);
}

// The readings of 55:40.000, 10:50.000 on "7B", from starts 105 and 205 km
// away. The figures are those of the engine's ellipse there, uncorrected
// (0.158 lane: the reading error and the fixed errors allowed for): 395.3 m
// by 166 m, major axis at 58.4 degrees, lines crossing at 58.1 degrees.
TEST(FixQuality, ThreeReadingsFromFarStartsGiveTheirOnePosition) {
  const OutputTable table = Converted("far_starts.csv");
  ASSERT_EQ(table.RowCount(), 4u);
  for (std::size_t row = 0; row < 2; ++row) {
    SCOPED_TRACE(table.At(row, "name"));
    EXPECT_EQ(table.At(row, "status"), "ok") << table.At(row, "message");
    EXPECT_EQ(table.At(row, "pair"), "Rød/Grøn");
    ExpectAngleNear(table.At(row, "lat"), "55:40.000", 0.002);
    ExpectAngleNear(table.At(row, "lon"), "10:50.000", 0.002);
    EXPECT_EQ(table.At(row, "error_m"), "395");
    EXPECT_NEAR(Number(table.At(row, "error_minor_m")), 166.0, 1.0);
    EXPECT_EQ(table.At(row, "error_azimuth"), "58");
    EXPECT_EQ(table.At(row, "crossing_angle"), "58");
    // Typed minus computed is a few ten-thousandths below zero here.
    EXPECT_EQ(table.At(row, "residual"), "0.00");
    // Three readings pin the mark down: there is no other crossing to name.
    EXPECT_EQ(table.At(row, "other_lat"), "");
    EXPECT_EQ(table.At(row, "other_km"), "");
  }
  // Purple 10 lanes off: no position agrees with all three.
  for (std::size_t row = 2; row < 4; ++row) {
    SCOPED_TRACE(table.At(row, "name"));
    EXPECT_EQ(table.At(row, "status"), "error");
    EXPECT_EQ(table.At(row, "message"), "Aflæsningerne passer ikke sammen");
    EXPECT_EQ(table.At(row, "pair"), "");
    for (const std::string& column : kFigureColumns)
      EXPECT_EQ(table.At(row, column), "") << column;
  }
}

// Two "0A" readings of 56:30.000, 15:00.000: their lines cross again about
// 41 km away, where the same two readings hold.
TEST(FixQuality, TwoReadingsNameTheOtherCrossingOfTheirLines) {
  const OutputTable table = Converted("other_crossing.csv");
  ASSERT_EQ(table.RowCount(), 2u);
  EXPECT_EQ(table.At(0, "status"), "ok") << table.At(0, "message");
  ExpectAngleNear(table.At(0, "lat"), "56:30.000", 0.002);
  ExpectAngleNear(table.At(0, "lon"), "15:00.000", 0.002);
  EXPECT_EQ(table.At(0, "residual"), "");
  EXPECT_NEAR(Number(table.At(0, "other_km")), 41.1, 0.2);
  ExpectAngleNear(table.At(0, "other_lat"), "56:13.212", 0.01);
  ExpectAngleNear(table.At(0, "other_lon"), "15:26.030", 0.01);

  const RunResult there = RunConvert(
      {"-"}, std::nullopt,
      "chain,lat,lon\n0A," + table.At(0, "other_lat") + "," + table.At(0, "other_lon") + "\n");
  const OutputTable readings(there.out, ',');
  ASSERT_EQ(readings.RowCount(), 1u);
  EXPECT_EQ(readings.At(0, "red").substr(0, 2), "1A");
  EXPECT_EQ(readings.At(0, "green").substr(0, 2), "1C");
  EXPECT_NEAR(Number(readings.At(0, "red").substr(3)), 5.808, 0.01);
  EXPECT_NEAR(Number(readings.At(0, "green").substr(3)), 41.611, 0.01);

  // The readings of the same position have the fix's ellipse (the same pair),
  // and neither a residual nor another crossing.
  EXPECT_EQ(table.At(1, "status"), "ok");
  for (const std::string column : {"error_m", "error_minor_m", "error_azimuth", "crossing_angle"})
    EXPECT_EQ(table.At(1, column), table.At(0, column)) << column;
  EXPECT_FALSE(table.At(1, "error_m").empty());
  for (const std::string column : {"residual", "other_lat", "other_lon", "other_km"})
    EXPECT_EQ(table.At(1, column), "") << column;
}

// Green and purple of "7B" at 53:00 N 6:27.4 E cross at 5 degrees: a weak
// crossing, noted after the uncorrected ellipse, before a far start and
// before the note on a GPS position.
TEST(FixQuality, AWeakCrossingAndAFarFixAreNotedInTheMessage) {
  const RunResult run = RunConvert({"-"}, std::nullopt,
                                   "chain,green,purple,lat,lon,wgs84_lat,wgs84_lon\n"
                                   "7B,2E 44.054,1C 58.748,53:02,6:29.4,,\n"
                                   "7B,2E 44.054,1C 58.748,53:20,6:27.4,,\n"
                                   "7B,2E 44.054,1C 58.748,,,53.3327,6.4554\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const OutputTable table(run.out, ',');
  const std::string messages[] = {
      "uden korrektion; svag skæring",
      "uden korrektion; svag skæring; 37 km fra den anslåede position",
      "uden korrektion; svag skæring; 37 km fra den anslåede position; lat/lon fra "
      "wgs84_lat/wgs84_lon (fast forskydning)",
  };
  ASSERT_EQ(table.RowCount(), std::size(messages));
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    EXPECT_EQ(table.At(row, "status"), "ok");
    EXPECT_EQ(table.At(row, "crossing_angle"), "5");
    EXPECT_EQ(table.At(row, "message"), messages[row]);
  }
}

struct LaneErrorCase {
  std::string sigma;
  double factor;  // against the default 0.05 lane
};

// The axes grow with the reading error and the 0.15 lane allowed for the
// fixed errors together, sqrt(sigma^2 + 0.15^2) against 0.158 lane at the
// default; their direction and the crossing do not.
TEST(FixQuality, TheEllipseScalesWithTheLaneError) {
  const OutputTable standard = Converted("far_starts.csv");
  // 0.001 lane is the smallest error taken, 1 lane the largest.
  const std::vector<LaneErrorCase> cases = {
      {"0.001", 0.9487}, {"0.05", 1.0}, {"0.1", 1.1402}, {"1", 6.3953}};
  for (const LaneErrorCase& c : cases) {
    SCOPED_TRACE("--lane-error " + c.sigma);
    const OutputTable table = Converted("far_starts.csv", {"--lane-error", c.sigma});
    ASSERT_EQ(table.RowCount(), standard.RowCount());
    // Each figure is rounded to whole metres before and after.
    EXPECT_NEAR(Number(table.At(0, "error_m")), c.factor * Number(standard.At(0, "error_m")),
                c.factor / 2.0 + 0.5);
    EXPECT_NEAR(Number(table.At(0, "error_minor_m")),
                c.factor * Number(standard.At(0, "error_minor_m")), c.factor / 2.0 + 0.5);
    EXPECT_EQ(table.At(0, "error_azimuth"), standard.At(0, "error_azimuth"));
    EXPECT_EQ(table.At(0, "crossing_angle"), standard.At(0, "crossing_angle"));
    EXPECT_EQ(table.At(0, "lat"), standard.At(0, "lat"));
  }
}

// Far outside the coverage of "0A" the readings of a position are given,
// to check and said so; the fix they lead back to from there is refused,
// its ellipse longer than the reach.
TEST(FixQuality, OutsideTheCoverageIsSaid) {
  const RunResult run = RunConvert({"-"}, std::nullopt,
                                   "chain,red,green,lat,lon\n"
                                   "0A,,,51:00,4:30\n"
                                   "0A,1A 3.890,2D 40.370,51:00,4:30\n");
  EXPECT_EQ(run.status, 1) << run.err;
  const OutputTable table(run.out, ',');
  ASSERT_EQ(table.RowCount(), 2u);
  EXPECT_EQ(table.At(0, "status"), "check");
  EXPECT_EQ(table.At(0, "message"), "uden korrektion; svag skæring; uden for kædens dækning");
  EXPECT_EQ(table.At(0, "red"), "1A 3.890");
  EXPECT_EQ(table.At(1, "status"), "error");
  EXPECT_EQ(table.At(1, "message"), "Positionen ligger langt uden for kædens dækning");
  EXPECT_NE(run.err.find(":2: check: uden korrektion; svag skæring; uden for kædens dækning"),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace skerrit::cli::test
