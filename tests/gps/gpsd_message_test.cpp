// gpsd's lines read into reports: what is taken, and the malformed, absurd
// and hostile lines that are refused whole, so that nothing of them is shown
// as a position.
#include "gps/gpsd_message.h"
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>

namespace skerrit::gps {
namespace {

// 2027-01-04T12:30:01.250Z, milliseconds since 1970 (date -u -d ... +%s).
constexpr std::int64_t kTime = 1799065801250;

// The pieces of the raw string join into one line, as gpsd sends it. Members that the test does
// not check, such as "device", "ept", "altHAE" and "eph", must not cause a refusal.
TEST(GpsdMessage, TakesAPositionReport) {
  const GpsdMessage message = ParseGpsdLine(
      R"({"class":"TPV","device":"/dev/ttyUSB0","mode":3,"time":"2027-01-04T12:30:01.250Z",)"
      R"("ept":0.005,"lat":55.675,"lon":10.8333,"altHAE":41.2,"track":247.3,"speed":4.12,)"
      R"("eph":12.1})");
  // ASSERT stops the test here, since the fields of a refused report mean nothing; the text
  // printed is the reason for the refusal.
  ASSERT_EQ(message.kind, GpsdMessageKind::Position) << message.text;
  const GpsReport& report = message.report;
  EXPECT_EQ(report.mode, FixMode::ThreeD);
  EXPECT_EQ(report.timeUtcMs, kTime);
  // Compared exactly, not with a tolerance: the parser must arrive at the same double as the
  // compiler does for 55.675.
  EXPECT_EQ(report.latDegrees, 55.675);
  EXPECT_EQ(report.lonDegrees, 10.8333);
  EXPECT_EQ(report.courseDegrees, 247.3);
  EXPECT_EQ(report.speedMps, 4.12);
  EXPECT_TRUE(report.HasPosition());
}

// The window and skerrit-gps run under the user's locale, whose decimal mark
// may be a comma; gpsd's numbers have a point.
TEST(GpsdMessage, ReadsNumbersWhateverTheLocale) {
  // setlocale gives null and changes nothing when the locale is not installed. Under da_DK a
  // locale-bound strtod would stop at the point and read 55.675 as 55.
  if (std::setlocale(LC_ALL, "da_DK.UTF-8") == nullptr)
    GTEST_SKIP() << "no da_DK.UTF-8 locale here";
  const GpsdMessage message =
      ParseGpsdLine(R"({"class":"TPV","mode":3,"lat":55.675,"lon":10.8333,"speed":4.12})");
  // Put back before the first ASSERT, which returns from the test when it fails: the locale
  // belongs to the whole process and would otherwise stay Danish for the tests that follow.
  std::setlocale(LC_ALL, "C");
  ASSERT_EQ(message.kind, GpsdMessageKind::Position) << message.text;
  EXPECT_EQ(message.report.latDegrees, 55.675);
  EXPECT_EQ(message.report.speedMps, 4.12);
}

// Modes 0 and 1 both become FixMode::None, yet the kind stays Position: a loss of fix is a report
// of its own, not a refused line.
TEST(GpsdMessage, AReportWithoutAFixHoldsNoPosition) {
  // gpsd's mode 1 may still carry the last position: it is not taken.
  for (const char* line :
       {R"({"class":"TPV","mode":1,"lat":55.6,"lon":10.8})", R"({"class":"TPV","mode":0})",
        R"({"class":"TPV","mode":1,"time":"2027-01-04T12:30:01Z"})"}) {
    const GpsdMessage message = ParseGpsdLine(line);
    ASSERT_EQ(message.kind, GpsdMessageKind::Position) << line;
    EXPECT_EQ(message.report.mode, FixMode::None) << line;
    // The fields are looked at themselves, besides HasPosition, so that a leftover 55.6 or 10.8
    // cannot stay behind in the report.
    EXPECT_FALSE(message.report.latDegrees || message.report.lonDegrees) << line;
    EXPECT_FALSE(message.report.HasPosition()) << line;
  }
}

// A track of 360.0 folds to 0.0, so north has one value only; 361 is refused, not wrapped to 1
// (see RefusesWholeWhatIsNotAReport).
TEST(GpsdMessage, CourseOfAFullCircleIsNorth) {
  const GpsdMessage message =
      ParseGpsdLine(R"({"class":"TPV","mode":2,"lat":55.6,"lon":10.8,"track":360.0})");
  ASSERT_EQ(message.kind, GpsdMessageKind::Position);
  EXPECT_EQ(message.report.courseDegrees, 0.0);
  EXPECT_EQ(message.report.mode, FixMode::TwoD);
}

TEST(GpsdMessage, TakesTheSkyCountedOrListed) {
  struct Case {
    const char* line;
    std::optional<int> used;
    std::optional<double> hdop;
  };
  // A "uSat" is taken as it stands, 9. Without it the listed satellites marked used are counted:
  // PRN 5 and 9 are, 7 is not, and 12 has no mark and does not count, which gives 2.
  const Case cases[] = {
      {R"({"class":"SKY","hdop":0.92,"nSat":12,"uSat":9})", 9, 0.92},
      // gpsd before 3.21: only the list, each satellite marked used or not.
      {R"({"class":"SKY","hdop":1.4,"satellites":[{"PRN":5,"used":true},{"PRN":7,"used":false},)"
       R"({"PRN":9,"used":true},{"PRN":12}]})",
       2, 1.4},
      {R"({"class":"SKY","time":"2027-01-04T12:30:01Z"})", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const GpsdMessage message = ParseGpsdLine(c.line);
    ASSERT_EQ(message.kind, GpsdMessageKind::Sky) << c.line << ": " << message.text;
    // An empty optional equals only another empty one, so a sky without a count must stay unknown
    // and not become 0.
    EXPECT_EQ(message.report.satellitesUsed, c.used) << c.line;
    EXPECT_EQ(message.report.hdop, c.hdop) << c.line;
  }
}

TEST(GpsdMessage, WithSkyAddsTheSatellitesToAPosition) {
  GpsReport position, sky;
  position.mode = FixMode::ThreeD;
  position.latDegrees = 55.6;
  position.lonDegrees = 10.8;
  sky.satellitesUsed = 9;
  sky.hdop = 0.9;
  sky.latDegrees = 1.0;  // never from a sky view, and not taken from one
  // The order of the arguments matters: the position comes first and keeps its own coordinates,
  // the sky second and gives only its satellites and hdop.
  const GpsReport merged = WithSky(position, sky);
  EXPECT_EQ(merged.satellitesUsed, 9);
  EXPECT_EQ(merged.hdop, 0.9);
  EXPECT_EQ(merged.latDegrees, 55.6);
}

TEST(GpsdMessage, KnowsGpsdsOwnWordsAndPassesOverTheRest) {
  struct Case {
    const char* line;
    GpsdMessageKind kind;
    std::string text;
  };
  const Case cases[] = {
      {R"({"class":"VERSION","release":"3.22","rev":"3.22","proto_major":3,"proto_minor":14})",
       GpsdMessageKind::Version, "3.22"},
      {R"({"class":"ERROR","message":"Unrecognized request 'FOO'"})", GpsdMessageKind::Error,
       "Unrecognized request 'FOO'"},
      // Control characters of gpsd's text are blanked: it goes on one line.
      {R"({"class":"ERROR","message":"a\nb\u001b[2J"})", GpsdMessageKind::Error, "a b [2J"},
      {R"({"class":"DEVICES","devices":[]})", GpsdMessageKind::Other, ""},
      {R"({"class":"WATCH","enable":true,"json":true})", GpsdMessageKind::Other, ""},
      {R"({"class":"TPV","mode":1})"
       "\r",
       GpsdMessageKind::Position, ""},
  };
  for (const Case& c : cases) {
    const GpsdMessage message = ParseGpsdLine(c.line);
    EXPECT_EQ(message.kind, c.kind) << c.line << ": " << message.text;
    EXPECT_EQ(message.text, c.text) << c.line;
  }
  // 5000 characters come in, and at most 200 bytes may go on to whoever shows the text.
  const std::string longError = R"({"class":"ERROR","message":")" + std::string(5000, 'x') + "\"}";
  EXPECT_LE(ParseGpsdLine(longError).text.size(), 200u);
}

TEST(GpsdMessage, RefusesWholeWhatIsNotAReport) {
  // Well-formed and with a good position, so that its length alone is the reason to refuse it.
  const std::string tooLong =
      R"({"class":"TPV","mode":3,"lat":55.6,"lon":10.8,"pad":")" + std::string(20000, 'x') + "\"}";
  // The brackets balance, so this is valid JSON; a parser that recurses at each level without a
  // limit would go 5000 calls deep.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  // One fault spoils the whole line, even beside good coordinates. NaN is not JSON, 1e999
  // overflows a double, and 30 February does not exist. A time must be a string, not a number.
  // Speed is checked in mode 1 too, where no position is taken. An hdop of 0 is refused like a
  // negative one.
  const std::string cases[] = {
      "",
      "garbage",
      R"({"class":"TPV","mode":3,"lat":55.6,"lon":10.8)",  // cut off
      R"(["class","TPV"])",
      R"({"mode":3,"lat":55.6,"lon":10.8})",
      R"({"class":7})",
      deep,
      tooLong,
      // A position that is not one.
      R"({"class":"TPV","mode":3,"lat":NaN,"lon":10.8})",
      R"({"class":"TPV","mode":3,"lat":"55.6","lon":10.8})",
      R"({"class":"TPV","mode":3,"lat":1e999,"lon":10.8})",
      R"({"class":"TPV","mode":3,"lat":90.0001,"lon":10.8})",
      R"({"class":"TPV","mode":3,"lat":55.6,"lon":-180.5})",
      R"({"class":"TPV","mode":3,"lat":55.6})",
      R"({"class":"TPV","mode":2,"lat":null,"lon":null})",
      R"({"class":"TPV","lat":55.6,"lon":10.8})",
      R"({"class":"TPV","mode":4,"lat":55.6,"lon":10.8})",
      R"({"class":"TPV","mode":2.5,"lat":55.6,"lon":10.8})",
      R"({"class":"TPV","mode":-1})",
      // Absurd motion or time.
      R"({"class":"TPV","mode":3,"lat":55.6,"lon":10.8,"speed":60.0})",
      R"({"class":"TPV","mode":3,"lat":55.6,"lon":10.8,"speed":-0.5})",
      R"({"class":"TPV","mode":3,"lat":55.6,"lon":10.8,"track":361})",
      R"({"class":"TPV","mode":3,"lat":55.6,"lon":10.8,"time":"2027-02-30T12:00:00Z"})",
      R"({"class":"TPV","mode":3,"lat":55.6,"lon":10.8,"time":1798633801})",
      R"({"class":"TPV","mode":1,"speed":1e308})",
      R"({"class":"SKY","hdop":-1})",
      R"({"class":"SKY","hdop":0})",
      R"({"class":"SKY","uSat":9.5})",
      R"({"class":"SKY","uSat":100000})",
      R"({"class":"SKY","satellites":{"PRN":5}})",
      R"({"class":"SKY","satellites":[5,7]})",
      // Not UTF-8.
      "{\"class\":\"ERROR\",\"message\":\"\xFF\xFE\"}",
  };
  for (const std::string& line : cases) {
    const GpsdMessage message = ParseGpsdLine(line);
    // Cut to 80 characters so that a failure does not print the lines of thousands; substr(0, 80)
    // is valid for the empty line too.
    EXPECT_EQ(message.kind, GpsdMessageKind::Refused) << line.substr(0, 80);
    EXPECT_FALSE(message.text.empty()) << line.substr(0, 80);
    // Several of these lines carry a good 55.6 and 10.8 ahead of the fault: what was read before
    // it must not remain in the report.
    EXPECT_FALSE(message.report.latDegrees || message.report.lonDegrees) << line.substr(0, 80);
  }
}

TEST(GpsdMessage, TakesTheFastestShipAndRefusesAFasterOne) {
  const auto line = [](double speed) {
    return R"({"class":"TPV","mode":3,"lat":55.6,"lon":10.8,"speed":)" + FormatFixed(speed, 1) +
           "}";
  };
  // The limit lies between the two: 51.4 m/s is about 99.9 knots and 51.5 about 100.1.
  EXPECT_EQ(ParseGpsdLine(line(51.4)).kind, GpsdMessageKind::Position);
  EXPECT_EQ(ParseGpsdLine(line(51.5)).kind, GpsdMessageKind::Refused);
}

}  // namespace
}  // namespace skerrit::gps
