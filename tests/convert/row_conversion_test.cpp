#include "convert/row_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "text/angle_text.h"

namespace skerrit::convert {
namespace {

struct RefusedCase {
  marks::RowFields fields;
  std::string message;
};

TEST(ConvertRow, RefusesTheFirstFieldItsTestRefusesInTabOrder) {
  const std::vector<RefusedCase> cases = {
      {{.chain = "7X", .lat = "56:00.000", .lon = "10:00.000"},
       "chain: Kæde skal være 7B, 10B, 0A eller 9B"},
      {{.chain = "", .lat = "56:00.000", .lon = "10:00.000"},
       "chain: Kæde skal være 7B, 10B, 0A eller 9B"},
      {{.chain = " 7B", .lat = "56:00.000", .lon = "10:00.000"},
       "chain: Kæde skal være 7B, 10B, 0A eller 9B"},
      // Readings of a position: both parts of it are needed.
      {{.chain = "7B", .lat = "39:59.999", .lon = "10:00.000"},
       "lat: Position skal være imellem 40:00.00 og 70:00.00"},
      {{.chain = "7B", .lat = "", .lon = "10:00.000"},
       "lat: Position skal være imellem 40:00.00 og 70:00.00"},
      {{.chain = "7B", .lat = "", .lon = ""},
       "lat: Position skal være imellem 40:00.00 og 70:00.00"},
      {{.chain = "7B", .lat = "56:00.000", .lon = "20:00.001"},
       "lon: Position skal være imellem 1:00.00 og 20:00.00"},
      // A letter inside a position is refused, not taken for a separator.
      {{.chain = "7B", .lat = "56:3o", .lon = "10:00.000"},
       "lat: Position skal være imellem 40:00.00 og 70:00.00"},
      {{.chain = "7B", .red = "c 5", .green = "d 35", .lat = "56:30N", .lon = "10:30W"},
       "lon: Position skal være imellem 1:00.00 og 20:00.00"},
      // A fix may leave out both parts of its approximate position, not one.
      {{.chain = "7B", .red = "c 5", .green = "d 35", .lat = "", .lon = "10:00.000"},
       "lat: Position skal være imellem 40:00.00 og 70:00.00"},
      {{.chain = "7B", .red = "c 5", .green = "d 35", .lat = "56:00.000", .lon = ""},
       "lon: Position skal være imellem 1:00.00 og 20:00.00"},
      // The position is tested before the readings, red before green.
      {{.chain = "7B", .red = "c 99", .green = "d 35", .lat = "71:00.000", .lon = ""},
       "lat: Position skal være imellem 40:00.00 og 70:00.00"},
      {{.chain = "7B", .red = "c 24", .green = "a 29,99"},
       "red: Skal være imellem A 00,01 og J 23,99"},
      {{.chain = "7B", .red = "k 5", .green = "d 35"}, "red: Skal være imellem A 00,01 og J 23,99"},
      {{.chain = "7B", .red = "c 5", .green = "a 29,99"},
       "green: Skal være imellem A 30,00 og J 47,99"},
      {{.chain = "7B", .red = "c 5", .purple = "d 80"},
       "purple: Skal være imellem A 50,00 og J 79,99"},
      {{.chain = "7B", .red = " ", .green = "d 35"}, "red: Skal være imellem A 00,01 og J 23,99"},
      // Each reading's test comes before the count of readings.
      {{.chain = "7B", .red = "c 99"}, "red: Skal være imellem A 00,01 og J 23,99"},
      {{.chain = "7B", .red = "c 5"}, "red: Skal være minst 2 kæder"},
      {{.chain = "7B", .green = "d 35"}, "green: Skal være minst 2 kæder"},
      {{.chain = "9B", .purple = "e 60", .lat = "53:30.000", .lon = "7:30.000"},
       "purple: Skal være minst 2 kæder"},
      // "0A" has no purple pattern: a pair with purple finds no fix.
      {{.chain = "0A", .red = "c 5", .purple = "e 60"}, "Kan ikke finde position!"},
  };
  for (const RefusedCase& c : cases) {
    const RowResult result = ConvertRow(c.fields);
    EXPECT_FALSE(result.ok) << c.message;
    EXPECT_EQ(result.message, c.message);
  }
}

TEST(ConvertRow, ARefusedRowKeepsItsOwnTexts) {
  const RowResult result =
      ConvertRow({.chain = "7b", .red = "c 5,5", .green = "x", .lat = "56:5", .lon = "10"});
  ASSERT_FALSE(result.ok);
  EXPECT_EQ(result.chain, "7b");
  EXPECT_EQ(result.red, "c 5,5");
  EXPECT_EQ(result.green, "x");
  EXPECT_EQ(result.lat, "56:5");
  EXPECT_EQ(result.lon, "10");
  EXPECT_EQ(result.pair, "");
  EXPECT_EQ(result.wgs84Lat, "");
  EXPECT_EQ(result.errorMetres, "");
  EXPECT_EQ(result.crossingAngle, "");
}

TEST(ConvertRow, ReadingsOfAPositionInStandardForm) {
  const RowResult result = ConvertRow({.chain = "7b", .lat = "56:9", .lon = "10:13,0"});
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(result.chain, "7B");
  EXPECT_EQ(result.lat, "56:09.000");
  EXPECT_EQ(result.lon, "10:13.000");
  EXPECT_FALSE(result.red.empty());
  EXPECT_FALSE(result.green.empty());
  EXPECT_FALSE(result.purple.empty());
  EXPECT_EQ(result.message, "uden korrektion");  // the ellipse holds the fixed errors
  // 56:09.000 less 0.036' is 56 degrees 8.964', 10:13.000 less 0.076' is 10 degrees 12.924'.
  EXPECT_EQ(result.wgs84Lat, "56.149400");
  EXPECT_EQ(result.wgs84Lon, "10.215400");
}

struct EllipseCase {
  marks::RowFields fields;
  std::string errorMetres, errorMinorMetres, errorAzimuth, crossingAngle;
};

// The readings of a position carry the ellipse of the pair named there, and
// neither a residual nor another crossing. Figures from the engine's ellipse,
// uncorrected (for 0.158 lane, the reading error and the allowance for the
// fixed errors): on "7B" 395.3 m by 166 m at 58.4 degrees, lines crossing at
// 58.1 degrees; on "9B" 638 m with its major axis at 179.7 degrees, which is
// the axis at 0.
TEST(ConvertRow, TheReadingsOfAPositionCarryTheEllipseOfItsPair) {
  const std::vector<EllipseCase> cases = {
      {{.chain = "7B", .lat = "55:40.000", .lon = "10:50.000"}, "395", "166", "58", "58"},
      {{.chain = "9B", .lat = "53:00.000", .lon = "7:43.000"}, "638", "132", "0", "28"},
  };
  for (const EllipseCase& c : cases) {
    SCOPED_TRACE(std::string(c.fields.chain) + " " + std::string(c.fields.lat));
    const RowResult result = ConvertRow(c.fields);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.errorMetres, c.errorMetres);
    EXPECT_EQ(result.errorMinorMetres, c.errorMinorMetres);
    EXPECT_EQ(result.errorAzimuth, c.errorAzimuth);
    EXPECT_EQ(result.crossingAngle, c.crossingAngle);
    EXPECT_EQ(result.residual, "");
    EXPECT_EQ(result.otherLat, "");
    EXPECT_EQ(result.otherKm, "");
  }
}

struct ResidualCase {
  std::string purple;
  std::string residual;
};

// 55:40.000, 10:50.000 on "7B" reads purple 1A 51.685; at the fix of its red
// and green readings the purple computed is 0.0003 lane more.
TEST(ConvertRow, TheResidualIsTheReadingLeftOutTypedMinusComputed) {
  const std::vector<ResidualCase> cases = {
      {"1A 51.685", "0.00"},  // -0.0003: no "-0.00"
      {"1A 51.683", "0.00"},  // -0.0023
      {"1A 51.695", "0.01"}, {"1A 51.675", "-0.01"}, {"1A 51.985", "0.30"}, {"1A 51.385", "-0.30"},
  };
  for (const ResidualCase& c : cases) {
    const RowResult fix = ConvertRow({.chain = "7B",
                                      .red = "1D 3.934",
                                      .green = "1B 45.081",
                                      .purple = c.purple,
                                      .lat = "55:41",
                                      .lon = "10:49"});
    ASSERT_TRUE(fix.ok) << c.purple << ": " << fix.message;
    EXPECT_EQ(fix.pair, "Rød/Grøn");
    EXPECT_EQ(fix.residual, c.residual) << c.purple;
    EXPECT_EQ(fix.otherKm, "");
  }
}

TEST(ConvertRow, ChainZeroAHasNoPurpleAndAlwaysTheRedGreenPair) {
  const RowResult readings = ConvertRow({.chain = "0a", .lat = "56:10.000", .lon = "15:20.000"});
  ASSERT_TRUE(readings.ok) << readings.message;
  EXPECT_EQ(readings.purple, "");
  EXPECT_EQ(readings.pair, "Rød/Grøn");

  const RowResult fix = ConvertRow({.chain = "0A",
                                    .red = readings.red,
                                    .green = readings.green,
                                    .purple = "e 60",
                                    .lat = "56:09",
                                    .lon = "15:21"});
  ASSERT_TRUE(fix.ok) << fix.message;
  EXPECT_EQ(fix.purple, "");
  EXPECT_EQ(fix.pair, "Rød/Grøn");
  EXPECT_NEAR(ParseAngleText(fix.lat), ParseAngleText("56:10.000"), 0.002);
  EXPECT_NEAR(ParseAngleText(fix.lon), ParseAngleText("15:20.000"), 0.002);
}

struct PositionCase {
  std::string chain;
  std::string lat;
  std::string lon;
};

std::string Shifted(const std::string& angle, double minutes) {
  return FormatAngleText(ParseAngleText(angle) + minutes);
}

// A position's readings, converted back as a fix, give the position again:
// with all readings from the chain's middle, and from a rough approximate
// position with all readings and with the pair named at the position.
TEST(ConvertRow, AFixFromThePositionsReadingsReturnsThePosition) {
  const std::vector<PositionCase> cases = {
      {"7B", "56:09.000", "10:13.000"},
      {"7B", "55:20.500", "11:05.250"},
      {"7B", "56:27.085", "9:40.000"},
      // From the middle, the pair chosen there settles on the other crossing
      // of its lines here; the third reading shows it.
      {"10B", "58:23.417", "11:19.466"},
      {"10B", "58:30.000", "11:00.000"},
      {"9B", "53:40.000", "7:20.000"},
      {"0A", "56:00.000", "15:40.000"},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.chain + " " + c.lat + " " + c.lon);
    const RowResult readings = ConvertRow({.chain = c.chain, .lat = c.lat, .lon = c.lon});
    ASSERT_TRUE(readings.ok) << readings.message;
    const std::string roughLat = Shifted(c.lat, -1.0);
    const std::string roughLon = Shifted(c.lon, 1.5);
    std::vector<marks::RowFields> fixes = {
        {.chain = c.chain,
         .red = readings.red,
         .green = readings.green,
         .purple = readings.purple,
         .lat = roughLat,
         .lon = roughLon},
    };
    if (c.chain != "0A") {
      fixes.push_back({.chain = c.chain,
                       .red = readings.red,
                       .green = readings.green,
                       .purple = readings.purple});
      const bool red = readings.pair != "Grøn/Violet";
      const bool green = readings.pair != "Rød/Violet";
      const bool purple = readings.pair != "Rød/Grøn";
      fixes.push_back({.chain = c.chain,
                       .red = red ? std::string_view(readings.red) : std::string_view(),
                       .green = green ? std::string_view(readings.green) : std::string_view(),
                       .purple = purple ? std::string_view(readings.purple) : std::string_view(),
                       .lat = roughLat,
                       .lon = roughLon});
    }
    for (const marks::RowFields& fields : fixes) {
      const RowResult fix = ConvertRow(fields);
      ASSERT_TRUE(fix.ok) << fix.message << " red " << fields.red << " green " << fields.green
                          << " purple " << fields.purple << " from " << fields.lat << " "
                          << fields.lon;
      EXPECT_NEAR(ParseAngleText(fix.lat), ParseAngleText(c.lat), 0.002);
      EXPECT_NEAR(ParseAngleText(fix.lon), ParseAngleText(c.lon), 0.002);
    }
  }
}

TEST(ConvertRow, TwoReadingsWithoutAPositionAreRefusedWhereTheirLinesCrossTwice) {
  // On "0A" the red and green lines through this mark cross again about 50 km
  // north-west, and starts around the chain's middle reach both.
  const RowResult readings = ConvertRow({.chain = "0A", .lat = "56:06.834", .lon = "15:39.466"});
  ASSERT_TRUE(readings.ok);
  const RowResult fix = ConvertRow({.chain = "0A", .red = readings.red, .green = readings.green});
  EXPECT_FALSE(fix.ok);
  EXPECT_EQ(fix.message, "Kan ikke finde position! To positioner passer; angiv lat og lon");
  // An approximate position decides it.
  const RowResult near = ConvertRow({.chain = "0A",
                                     .red = readings.red,
                                     .green = readings.green,
                                     .lat = "56:00",
                                     .lon = "15:30"});
  ASSERT_TRUE(near.ok) << near.message;
  EXPECT_NEAR(ParseAngleText(near.lat), ParseAngleText("56:06.834"), 0.002);
}

TEST(ConvertRow, AFixShowsReadingsInStandardFormAndThePairUsed) {
  const RowResult readings = ConvertRow({.chain = "7B", .lat = "55:40.000", .lon = "10:50.000"});
  ASSERT_TRUE(readings.ok);
  const RowResult fix = ConvertRow({.chain = "7B", .red = readings.red, .green = readings.green});
  ASSERT_TRUE(fix.ok) << fix.message;
  EXPECT_EQ(fix.pair, "Rød/Grøn");
  EXPECT_EQ(fix.red, readings.red);
  EXPECT_EQ(fix.purple, "");
  // A loosely typed reading comes back canonical.
  const RowResult loose = ConvertRow(
      {.chain = "7B", .red = "d 3,934", .green = "b 45,081", .lat = "55:41", .lon = "10:49"});
  ASSERT_TRUE(loose.ok) << loose.message;
  EXPECT_EQ(loose.red, "1D 3.934");
  EXPECT_EQ(loose.green, "1B 45.081");
}

}  // namespace
}  // namespace skerrit::convert
