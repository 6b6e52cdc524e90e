// The GPX output, read back with an XML parser.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <regex>
#include <string>
#include <vector>

#include "cli_test.h"
#include "text/decimal.h"

namespace skerrit::cli::test {
namespace {

TEST(GpxOutput, WaypointsOfTheConvertedRowsWithEscapedNames) {
  const std::string input = DataFile("gpx_names.csv").string();
  const RunResult run = RunConvert({"--format", "gpx", input});
  EXPECT_EQ(run.status, 1);
  // The failed row is named on standard error instead.
  EXPECT_EQ(run.err, "skerrit-convert: " + input +
                         ":4: red: Skal være imellem A 00,01 og J 23,99\n"
                         "skerrit-convert: " +
                         input + ": 1 of 3 rows failed and are not in the GPX output\n");

  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_string(run.out.c_str());
  ASSERT_TRUE(parsed) << parsed.description() << "\n" << run.out;
  const pugi::xml_node gpx = document.document_element();
  EXPECT_STREQ(gpx.name(), "gpx");
  EXPECT_STREQ(gpx.attribute("version").value(), "1.1");
  EXPECT_STREQ(gpx.attribute("xmlns").value(), "http://www.topografix.com/GPX/1/1");
  EXPECT_FALSE(gpx.attribute("creator").empty());  // required by the schema

  const std::regex degrees(R"(-?\d+\.\d{6})");
  std::vector<pugi::xml_node> waypoints;
  for (const pugi::xml_node child : gpx.children()) {
    EXPECT_STREQ(child.name(), "wpt");
    waypoints.push_back(child);
  }
  ASSERT_EQ(waypoints.size(), 2u);
  for (const pugi::xml_node waypoint : waypoints) {
    EXPECT_TRUE(std::regex_match(waypoint.attribute("lat").value(), degrees));
    EXPECT_TRUE(std::regex_match(waypoint.attribute("lon").value(), degrees));
    // The schema's order: name before desc, nothing else here.
    EXPECT_STREQ(waypoint.first_child().name(), "name");
    EXPECT_STREQ(waypoint.first_child().next_sibling().name(), "desc");
    EXPECT_TRUE(waypoint.first_child().next_sibling().next_sibling().empty());
  }
  EXPECT_STREQ(waypoints[0].child_value("name"), "Vrag <1> & \"Skær\"");
  // The figures are the CSV output's error_m and crossing_angle for these rows.
  EXPECT_STREQ(waypoints[0].child_value("desc"),
               "Kæde 7B, rød 1A 0.059, grøn 1B 38.963, violet 1C 72.532, Grøn/Violet, "
               "usikkerhed ±371 m (95 %), skæring 69°, rest 0.00, uden korrektion");
  // Unnamed: named by its line.
  EXPECT_STREQ(waypoints[1].child_value("name"), "line 3");
  // 53:40.000 and 7:20.000 after the WGS84 shift of 0.036' and 0.076'.
  EXPECT_STREQ(waypoints[1].attribute("lat").value(), "53.666067");
  EXPECT_STREQ(waypoints[1].attribute("lon").value(), "7.332067");
  EXPECT_STREQ(waypoints[1].child_value("desc"),
               "Kæde 9B, rød 1F 2.033, grøn 1A 43.653, violet 1D 50.929, Rød/Violet, "
               "usikkerhed ±387 m (95 %), skæring 39°, uden korrektion");
}

std::vector<std::string> Descriptions(const std::string& fixture) {
  const RunResult run = RunConvert({"--format", "gpx", DataFile(fixture).string()});
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(run.out.c_str())) << run.out;
  std::vector<std::string> descriptions;
  for (const pugi::xml_node waypoint : document.document_element().children("wpt"))
    descriptions.push_back(waypoint.child_value("desc"));
  return descriptions;
}

// A fix of three readings tells the residual of the one left out, a fix of two
// the other crossing of its lines; the readings of a position neither.
TEST(GpxOutput, TheDescriptionSaysHowGoodThePositionIs) {
  // The ellipse of 55:40.000, 10:50.000 on "7B" is 395.3 m uncorrected, its
  // lines cross at 58.1 degrees.
  const std::vector<std::string> threeReadings = Descriptions("far_starts.csv");
  // The two that disagree are refused: the change that would mend them puts
  // the fix beyond reach of their starts. The others came from far off.
  ASSERT_EQ(threeReadings.size(), 2u);
  const std::string figures =
      "Kæde 7B, rød 1D 3.934, grøn 1B 45.081, violet 1A 51.685, Rød/Grøn, "
      "usikkerhed ±395 m (95 %), skæring 58°, rest 0.00, uden korrektion; ";
  EXPECT_EQ(threeReadings[0], figures + "106 km fra den anslåede position");
  EXPECT_EQ(threeReadings[1], figures + "204 km fra den anslåede position");

  // The error of 56:30.000, 15:00.000 on "0A" as the CSV output gives it.
  const std::vector<std::string> twoReadings = Descriptions("other_crossing.csv");
  ASSERT_EQ(twoReadings.size(), 2u);
  // The other crossing, 56:13.212 15:26.030 on the chains' datum, after the
  // fixed WGS84 shift as the waypoint (0.036' south, 0.076' west).
  EXPECT_EQ(
      twoReadings[0],
      "Kæde 0A, rød 1A 5.808, grøn 1C 41.611, Rød/Grøn, usikkerhed ±848 m (95 %), skæring 65°, "
      "anden skæring 41.1 km: 56.219600 15.432567 (WGS84), uden korrektion");
  EXPECT_EQ(
      twoReadings[1],
      "Kæde 0A, rød 1A 5.808, grøn 1C 41.611, Rød/Grøn, usikkerhed ±848 m (95 %), skæring 65°, "
      "uden korrektion");
}

// The waypoint of `csv` (a header and one row) converted to GPX with `extra`
// options.
pugi::xml_node OnlyWaypoint(pugi::xml_document& document, const std::string& csv,
                            const std::vector<std::string>& extra = {}) {
  std::vector<std::string> arguments{"--format", "gpx"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.push_back("-");
  const RunResult run = RunConvert(arguments, std::nullopt, csv);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(document.load_string(run.out.c_str())) << run.out;
  return document.document_element().child("wpt");
}

// The other crossing is where a waypoint of its own would be: the WGS84
// degrees that the readings row of that position gets, with either shift.
TEST(GpxOutput, TheOtherCrossingIsInWgs84AsTheWaypoints) {
  for (const std::string shift : {"fixed", "proj"}) {
    SCOPED_TRACE(shift);
    pugi::xml_document fix;
    const std::string description =
        OnlyWaypoint(fix, "chain;red;green;lat;lon\n0A;1A 5.808;1C 41.611;56:32;15:03\n",
                     {"--datum-shift", shift})
            .child_value("desc");
    pugi::xml_document there;
    const pugi::xml_node other =
        OnlyWaypoint(there, "chain;lat;lon\n0A;56:13.212;15:26.030\n", {"--datum-shift", shift});
    const std::string expected = std::string("anden skæring 41.1 km: ") +
                                 other.attribute("lat").value() + " " +
                                 other.attribute("lon").value() + " (WGS84)";
    EXPECT_NE(description.find(expected), std::string::npos) << description;
  }
}

// The columns the converter does not read come back in the description, in
// their input order and with their own header names, one line each; an
// empty one is left out, and a text that needs escaping in XML reads back as
// typed.
TEST(GpxOutput, TheCarriedColumnsFollowTheFiguresInTheDescription) {
  pugi::xml_document document;
  const pugi::xml_node waypoint = OnlyWaypoint(
      document,
      "Dato;navn;kæde;dybde;nb;el;Note\n"
      "1987-05-03;Vrag;7B;;56:09;10:13;\"Net <fast>, \"\"hård\"\" & tabt\nto gange\"\n");
  EXPECT_STREQ(waypoint.child_value("name"), "Vrag");
  EXPECT_STREQ(waypoint.child_value("desc"),
               "Kæde 7B, rød 1A 0.059, grøn 1B 38.963, violet 1C 72.532, Grøn/Violet, "
               "usikkerhed ±371 m (95 %), skæring 69°, uden korrektion\n"
               "Dato: 1987-05-03\n"
               "Note: Net <fast>, \"hård\" & tabt\nto gange");
}

TEST(GpxOutput, ControlCharactersInANameStillGiveWellFormedXml) {
  const RunResult run = RunConvert({"--format", "gpx", "-"}, std::nullopt,
                                   "name,chain,lat,lon\n\"bell\x07here\",7B,56:09,10:13\n");
  EXPECT_EQ(run.status, 0) << run.err;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(run.out.c_str()));
  EXPECT_STREQ(document.document_element().child("wpt").child_value("name"), "bell\uFFFDhere");
}

}  // namespace
}  // namespace skerrit::cli::test
