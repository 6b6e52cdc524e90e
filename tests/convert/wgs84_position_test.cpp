// Positions typed in WGS84 decimal degrees: how they are read, refused, and
// turned onto the chains' datum so that readings and fixes come out as from
// the same position typed in lat and lon.
#include "convert/wgs84_position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "convert/row_conversion.h"
#include "engine/error_ellipse.h"
#include "text/angle_text.h"

namespace skerrit::convert {
namespace {

struct DegreesCase {
  std::string text;
  std::optional<double> degrees;
};

TEST(ReadDecimalDegrees, TakesAPointOrACommaAndNothingElse) {
  const std::vector<DegreesCase> cases = {
      {"56.1494", 56.1494},
      {"56,1494", 56.1494},
      {" 10,2154\t", 10.2154},
      {"-1.5", -1.5},
      {"+7", 7.0},
      {"56", 56.0},
      {",5", 0.5},
      {"56.", 56.0},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"-", std::nullopt},
      {",", std::nullopt},
      {"56.1.2", std::nullopt},
      {"56,1.2", std::nullopt},
      {"1,000,5", std::nullopt},
      {"5e1", std::nullopt},
      {"56°09'", std::nullopt},
      {"56:09.000", std::nullopt},
      {"56 ,1", std::nullopt},
      {"5-", std::nullopt},
      {"--5", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"0x10", std::nullopt},
      {"56.1N", std::nullopt},
      {"56\n", std::nullopt},
  };
  for (const DegreesCase& c : cases)
    EXPECT_EQ(marks::ReadDecimalDegrees(c.text), c.degrees) << "\"" << c.text << "\"";
}

struct RefusedCase {
  marks::RowFields fields;
  datum::DatumShift shift;
  std::string message;
};

constexpr std::string_view kDegreesRefused =
    ": Skal være decimalgrader, f.eks. 56.1494 eller 56,1494";

TEST(ConvertRow, RefusesAWgs84ColumnByItsName) {
  const std::string latRange = "wgs84_lat: Position skal være imellem 40:00.00 og 70:00.00";
  const std::string lonRange = "wgs84_lon: Position skal være imellem 1:00.00 og 20:00.00";
  const std::vector<RefusedCase> cases = {
      {{.chain = "7B", .wgs84Lat = "56°09'", .wgs84Lon = "10,2"},
       datum::DatumShift::Fixed,
       "wgs84_lat" + std::string(kDegreesRefused)},
      // Either column alone calls for both.
      {{.chain = "7B", .wgs84Lon = "10,2"},
       datum::DatumShift::Fixed,
       "wgs84_lat" + std::string(kDegreesRefused)},
      {{.chain = "7B", .wgs84Lat = "56,1"},
       datum::DatumShift::Proj,
       "wgs84_lon" + std::string(kDegreesRefused)},
      {{.chain = "7B", .wgs84Lat = "56,1", .wgs84Lon = "10.2.1"},
       datum::DatumShift::Fixed,
       "wgs84_lon" + std::string(kDegreesRefused)},
      {{.chain = "7B", .wgs84Lat = "39,99", .wgs84Lon = "10"}, datum::DatumShift::Fixed, latRange},
      {{.chain = "7B", .wgs84Lat = "1e9", .wgs84Lon = "10"},
       datum::DatumShift::Proj,
       "wgs84_lat" + std::string(kDegreesRefused)},
      {{.chain = "7B", .wgs84Lat = "100000", .wgs84Lon = "10"}, datum::DatumShift::Proj, latRange},
      {{.chain = "7B", .wgs84Lat = "56", .wgs84Lon = "0.9"}, datum::DatumShift::Proj, lonRange},
      // Degrees off the globe, or off the area of positions.
      {{.chain = "7B", .wgs84Lat = "91", .wgs84Lon = "10"}, datum::DatumShift::Fixed, latRange},
      {{.chain = "7B", .wgs84Lat = "91", .wgs84Lon = "10"}, datum::DatumShift::Proj, latRange},
      {{.chain = "7B", .wgs84Lat = "-56,1", .wgs84Lon = "10"}, datum::DatumShift::Proj, latRange},
      {{.chain = "7B", .wgs84Lat = "56", .wgs84Lon = "-10.2"}, datum::DatumShift::Fixed, lonRange},
      {{.chain = "7B", .wgs84Lat = "56", .wgs84Lon = "370"}, datum::DatumShift::Proj, lonRange},
      {{.chain = "7B", .wgs84Lat = "56", .wgs84Lon = "20,5"}, datum::DatumShift::Proj, lonRange},
      // The range is that of the chains' datum: 70 degrees in WGS84 lies
      // 0.036' north of 70:00 there.
      {{.chain = "7B", .wgs84Lat = "70", .wgs84Lon = "10"}, datum::DatumShift::Fixed, latRange},
      // The chain is tested first, the readings after the position.
      {{.chain = "7X", .wgs84Lat = "x", .wgs84Lon = "10"},
       datum::DatumShift::Fixed,
       "chain: Kæde skal være 7B, 10B, 0A eller 9B"},
      {{.chain = "7B", .red = "c 99", .green = "d 35", .wgs84Lat = "x", .wgs84Lon = "10"},
       datum::DatumShift::Fixed,
       "wgs84_lat" + std::string(kDegreesRefused)},
      {{.chain = "7B", .red = "c 99", .green = "d 35", .wgs84Lat = "56", .wgs84Lon = "10"},
       datum::DatumShift::Fixed,
       "red: Skal være imellem A 00,01 og J 23,99"},
      // With one of lat and lon typed, the WGS84 columns are not read.
      {{.chain = "7B", .lat = "56:00.000", .wgs84Lat = "56", .wgs84Lon = "10"},
       datum::DatumShift::Fixed,
       "lon: Position skal være imellem 1:00.00 og 20:00.00"},
  };
  for (const RefusedCase& c : cases) {
    const RowResult result = ConvertRow(c.fields, kDefaultLaneSigma, c.shift);
    EXPECT_FALSE(result.ok) << c.message;
    EXPECT_EQ(result.message, c.message);
    // Its own texts, so that the file can be mended and converted again.
    EXPECT_EQ(result.wgs84Lat, c.fields.wgs84Lat);
    EXPECT_EQ(result.wgs84Lon, c.fields.wgs84Lon);
    EXPECT_EQ(result.lat, c.fields.lat);
  }
}

// Typed lat/lon win: the WGS84 columns are written anew from them, and the
// message tells when they named another place or none. Those of
// a converted file name the same place, within a shift's rounding.
TEST(ConvertRow, TypedLatAndLonOutrankTheWgs84Columns) {
  struct OutrankedCase {
    std::string_view wgs84Lat;
    std::string_view wgs84Lon;
    datum::DatumShift shift;
    std::string message;
  };
  // After the note on the position's ellipse, uncorrected.
  const std::string uncorrected = "uden korrektion";
  const std::string note = uncorrected + "; lat/lon brugt; wgs84_lat/wgs84_lon ";
  const std::vector<OutrankedCase> cases = {
      {"", "", datum::DatumShift::Fixed, uncorrected},
      {"56.149400", "10.215400", datum::DatumShift::Fixed, uncorrected},
      {"56,1494", "10,2154", datum::DatumShift::Fixed, uncorrected},
      // The fixed shift's degrees lie 1 m from PROJ's here: the same place.
      {"56.149400", "10.215400", datum::DatumShift::Proj, uncorrected},
      // 0.0001 degree north: 11.1 m of meridian at 56 N.
      {"56.1495", "10.2154", datum::DatumShift::Fixed, note + "pegede 11 m derfra"},
      // A degree north: 111.358 km of meridian on the International
      // ellipsoid, from 56.1494 to 57.1494 N.
      {"57,1494", "10,2154", datum::DatumShift::Proj, note + "pegede 111.4 km derfra"},
      {"x", "10,2154", datum::DatumShift::Fixed, note + "er ingen position"},
      {"", "10,2154", datum::DatumShift::Proj, note + "er ingen position"},
      {"1e400", "10", datum::DatumShift::Fixed, note + "er ingen position"},
      {"90.5", "10", datum::DatumShift::Fixed, note + "er ingen position"},
      {"56", "-180.5", datum::DatumShift::Proj, note + "er ingen position"},
  };
  for (const OutrankedCase& c : cases) {
    SCOPED_TRACE(std::string(c.wgs84Lat) + " " + std::string(c.wgs84Lon));
    const RowResult result = ConvertRow({.chain = "7B",
                                         .lat = "56:9",
                                         .lon = "10:13",
                                         .wgs84Lat = c.wgs84Lat,
                                         .wgs84Lon = c.wgs84Lon},
                                        kDefaultLaneSigma, c.shift);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.lat, "56:09.000");
    EXPECT_EQ(result.red, "1A 0.059");
    EXPECT_EQ(result.wgs84Lat, c.shift == datum::DatumShift::Fixed ? "56.149400" : "56.149391");
    EXPECT_EQ(result.message, c.message);
  }
}

struct PositionCase {
  std::string chain;
  std::string lat;
  std::string lon;
};

// Positions across the four chains, with thousandths that are not all 0.
const std::vector<PositionCase> kPositions = {
    {"7B", "56:09.000", "10:13.000"},  {"7B", "55:21.417", "11:39.733"},
    {"10B", "58:37.251", "11:19.466"}, {"0A", "56:30.000", "15:00.000"},
    {"9B", "53:44.833", "7:29.199"},
};

// Readings -> their position in WGS84 -> that position typed in the WGS84
// columns gives back the position, the readings and the WGS84 degrees
// exactly, with either shift, with either decimal mark.
TEST(ConvertRow, ReadingsOfAWgs84PositionAreThoseOfItsPositionOnTheChains) {
  for (const datum::DatumShift shift : {datum::DatumShift::Fixed, datum::DatumShift::Proj}) {
    for (const PositionCase& p : kPositions) {
      SCOPED_TRACE(p.chain + " " + p.lat + " " + p.lon +
                   (shift == datum::DatumShift::Fixed ? " fixed" : " proj"));
      const RowResult typed =
          ConvertRow({.chain = p.chain, .lat = p.lat, .lon = p.lon}, kDefaultLaneSigma, shift);
      ASSERT_TRUE(typed.ok) << typed.message;
      for (const bool comma : {false, true}) {
        std::string wgs84Lat = typed.wgs84Lat;
        std::string wgs84Lon = typed.wgs84Lon;
        if (comma) {
          std::replace(wgs84Lat.begin(), wgs84Lat.end(), '.', ',');
          std::replace(wgs84Lon.begin(), wgs84Lon.end(), '.', ',');
        }
        const RowResult fromGps =
            ConvertRow({.chain = p.chain, .wgs84Lat = wgs84Lat, .wgs84Lon = wgs84Lon},
                       kDefaultLaneSigma, shift);
        ASSERT_TRUE(fromGps.ok) << fromGps.message;
        EXPECT_EQ(fromGps.lat, typed.lat);
        EXPECT_EQ(fromGps.lon, typed.lon);
        EXPECT_EQ(fromGps.red, typed.red);
        EXPECT_EQ(fromGps.green, typed.green);
        EXPECT_EQ(fromGps.purple, typed.purple);
        EXPECT_EQ(fromGps.pair, typed.pair);
        EXPECT_EQ(fromGps.wgs84Lat, typed.wgs84Lat);
        EXPECT_EQ(fromGps.wgs84Lon, typed.wgs84Lon);
        EXPECT_EQ(fromGps.message, "uden korrektion; " + std::string(Wgs84InputNote(shift)));
      }
    }
  }
}

TEST(ConvertRow, AWgs84PositionIsTheApproximatePositionOfAFix) {
  // The readings of 56:09.000 10:13.000, from a start about 2' off: in
  // WGS84, and on the chains' datum as the fixed shift takes it back
  // (56.17 * 60 + 0.036, 10.2 * 60 + 0.076).
  const marks::RowFields readings{.chain = "7B", .red = "1A 0.059", .green = "1B 38.963"};
  marks::RowFields typed = readings;
  typed.lat = "56:10.236";
  typed.lon = "10:12.076";
  const RowResult fromTyped = ConvertRow(typed);
  ASSERT_TRUE(fromTyped.ok) << fromTyped.message;
  for (const datum::DatumShift shift : {datum::DatumShift::Fixed, datum::DatumShift::Proj}) {
    marks::RowFields fix = readings;
    fix.wgs84Lat = "56,17";
    fix.wgs84Lon = "10.2";
    const RowResult result = ConvertRow(fix, kDefaultLaneSigma, shift);
    ASSERT_TRUE(result.ok) << result.message;
    // The fix ends within its tolerance of 0.1 arc-second wherever it starts.
    EXPECT_NEAR(ParseAngleText(result.lat), ParseAngleText(fromTyped.lat), 0.002);
    EXPECT_NEAR(ParseAngleText(result.lon), ParseAngleText(fromTyped.lon), 0.002);
    EXPECT_EQ(result.pair, fromTyped.pair);
    EXPECT_EQ(result.message, "uden korrektion; " + std::string(Wgs84InputNote(shift)));
  }
  const RowResult fixed = ConvertRow({.chain = "7B",
                                      .red = "1A 0.059",
                                      .green = "1B 38.963",
                                      .wgs84Lat = "56,17",
                                      .wgs84Lon = "10.2"});
  EXPECT_EQ(fixed.lat, fromTyped.lat);
  EXPECT_EQ(fixed.lon, fromTyped.lon);
}

TEST(ConvertRow, TheTwoShiftsDifferByMetresNotByTheWholeShift) {
  // Near the 7B master the fixed shift is close to PROJ's; the whole shift is
  // about 100 m, 0.036' by 0.076'.
  const RowResult fixed = ConvertRow({.chain = "7B", .lat = "56:09.000", .lon = "10:13.000"},
                                     kDefaultLaneSigma, datum::DatumShift::Fixed);
  const RowResult proj = ConvertRow({.chain = "7B", .lat = "56:09.000", .lon = "10:13.000"},
                                    kDefaultLaneSigma, datum::DatumShift::Proj);
  ASSERT_TRUE(fixed.ok && proj.ok);
  EXPECT_NE(fixed.wgs84Lon, proj.wgs84Lon);
  // A hundred-thousandth of a degree is about 1.1 m north, 0.6 m east here.
  EXPECT_NEAR(std::stod(fixed.wgs84Lat), std::stod(proj.wgs84Lat), 5e-5);
  EXPECT_NEAR(std::stod(fixed.wgs84Lon), std::stod(proj.wgs84Lon), 5e-5);
}

}  // namespace
}  // namespace skerrit::convert
