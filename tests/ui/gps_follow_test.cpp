// "Følg GPS" in the controller: which reports are shown and when, what goes
// stale and why, and the boat's readings as those of a typed position.
#include "ui/dialog/gps_follow.h"

#include <gtest/gtest.h>

#include <functional>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datum/fixed_shift.h"
#include "tests/ui/recording_binding.h"
#include "text/angle_text.h"
#include "ui/dialog/fix_dialog.h"

namespace skerrit {
namespace {

using testing::RecordingBinding;

using gps::GpsReport;

// A 3D fix at WGS84 degrees, taken at receiver time `utcMs`.
GpsReport FixAt(double lat, double lon, std::optional<std::int64_t> utcMs = std::nullopt) {
  GpsReport report;
  report.timeUtcMs = utcMs;
  report.mode = gps::FixMode::ThreeD;
  report.latDegrees = lat;
  report.lonDegrees = lon;
  report.courseDegrees = 45.0;
  report.satellitesUsed = 9;
  report.hdop = 0.94;
  return report;
}

GpsReport NoFix(std::optional<std::int64_t> utcMs = std::nullopt) {
  GpsReport report;
  report.timeUtcMs = utcMs;
  return report;
}

// When each report is shown: at once, later (by Due), or never.
TEST(GpsFollow, ShowsAReportAtMostEveryFifthOfASecond) {
  struct Arrival {
    std::int64_t readAt;  // steady milliseconds
    GpsReport report;
    bool shownAtOnce;
  };
  struct Case {
    const char* what;
    std::vector<Arrival> arrivals;
    // A Due asked at this time after the last arrival shows the last one waiting.
    std::optional<std::int64_t> dueAt;
  };
  const std::int64_t t = 1'700'000'000'000;  // receiver milliseconds
  const std::vector<Case> cases = {
      {"ten a second, read with jitter: every other, by the receiver's time",
       {{0, FixAt(57, 11, t), true},
        {104, FixAt(57, 11, t + 100), false},
        {199, FixAt(57, 11, t + 200), true},
        {305, FixAt(57, 11, t + 300), false},
        {398, FixAt(57, 11, t + 400), true}},
       std::nullopt},
      {"once a second: each at once",
       {{0, FixAt(57, 11, t), true}, {1000, FixAt(57, 11, t + 1000), true}},
       std::nullopt},
      {"the last of a burst waits its turn",
       {{0, FixAt(57, 11, t), true}, {50, FixAt(57.001, 11, t + 50), false}},
       250},
      {"losing the fix is shown at once, and finding it again",
       {{0, FixAt(57, 11, t), true},
        {50, NoFix(t + 50), true},
        {100, FixAt(57, 11, t + 100), true}},
       std::nullopt},
      {"a replay faster than the receiver's clock: by the steady clock",
       {{0, FixAt(57, 11, t), true},
        {60, FixAt(57, 11, t + 1000), false},
        {120, FixAt(57, 11, t + 2000), false},
        {180, FixAt(57, 11, t + 3000), true},
        {240, FixAt(57, 11, t + 4000), false}},
       std::nullopt},
      {"the receiver's time going back: the steady clock decides",
       {{0, FixAt(57, 11, t), true},
        {100, FixAt(57, 11, t - 60000), false},
        {300, FixAt(57, 11, t - 59000), true}},
       std::nullopt},
      {"no receiver time",
       {{0, FixAt(57, 11), true}, {100, FixAt(57, 11), false}, {200, FixAt(57, 11), true}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    GpsFollow follow;
    follow.Start(0);
    for (const Arrival& arrival : c.arrivals) {
      EXPECT_EQ(follow.Report(arrival.report, arrival.readAt).has_value(), arrival.shownAtOnce)
          << c.what << ", read at " << arrival.readAt;
      EXPECT_FALSE(follow.Due(arrival.readAt + 10)) << c.what;
    }
    if (c.dueAt) {
      const std::optional<GpsReport> due = follow.Due(*c.dueAt);
      ASSERT_TRUE(due) << c.what;
      EXPECT_EQ(due->latDegrees, c.arrivals.back().report.latDegrees) << c.what;
      EXPECT_FALSE(follow.Due(*c.dueAt + 1000)) << c.what;
    }
  }
}

TEST(GpsFollow, StaleWithoutAFixInSilenceAndWhileGpsdDoesNotAnswer) {
  GpsFollow follow;
  follow.Start(10'000);
  EXPECT_EQ(follow.Status(10'000).state, GpsState::Connecting);
  follow.Report(FixAt(57, 11), 11'000);
  EXPECT_EQ(follow.Status(13'999).state, GpsState::Fix);
  EXPECT_EQ(follow.Status(13'999).satellitesUsed, 9);
  // The dialog's own clock, whatever the link says.
  EXPECT_EQ(follow.Status(14'000).state, GpsState::Silent);
  follow.Link(gps::GpsLink::NotAnswering);
  EXPECT_EQ(follow.Status(14'000).state, GpsState::NotAnswering);
  // Connecting again, and again refused: still not answering, no flicker.
  follow.Link(gps::GpsLink::Connecting);
  EXPECT_EQ(follow.Status(15'000).state, GpsState::NotAnswering);
  follow.Link(gps::GpsLink::Waiting);
  EXPECT_EQ(follow.Status(15'000).state, GpsState::Connecting);
  follow.Report(NoFix(), 20'000);
  EXPECT_EQ(follow.Status(20'000).state, GpsState::NoFix);
}

class FollowingDialog : public ::testing::Test {
 protected:
  // The readings "&Udregn" gives for a typed position on `chain`.
  std::vector<std::string> TypedReadings(const std::string& chain, const std::string& lat,
                                         const std::string& lon) {
    RecordingBinding typed;
    CFixDlg typing(typed);
    typed.controls[ControlId::Chain] = chain;
    typed.controls[ControlId::ApproxLat] = lat;
    typed.controls[ControlId::ApproxLon] = lon;
    typing.OnCalculate();
    return {typed.controls[ControlId::Red], typed.controls[ControlId::Green],
            typed.controls[ControlId::Purple], typed.controls[ControlId::PairName],
            typing.m_status};
  }
  std::vector<std::string> Shown() {
    return {window.controls[ControlId::Red], window.controls[ControlId::Green],
            window.controls[ControlId::Purple], window.controls[ControlId::PairName]};
  }

  RecordingBinding window;
  CFixDlg dialog{window};
};

// The boat's WGS84 position on the chains' datum, and its readings, pair and
// uncertainty those of that position typed, on the chain of the list.
TEST_F(FollowingDialog, ShowsTheBoatsReadingsAsThoseOfATypedPosition) {
  for (const char* chain : {"7B", "0A"}) {
    window.controls[ControlId::Chain] = chain;
    dialog.OnFollowGps(true, 0);
    EXPECT_FALSE(dialog.ReadingsCurrent());
    dialog.OnGpsReport(FixAt(57.2, 10.9), 500);
    const GeoPosition datum =
        datum::FixedShifted({57.2 * 60, 10.9 * 60}, datum::ShiftWay::FromWgs84);
    const std::string lat = FormatAngleText(datum.latMinutes);
    const std::string lon = FormatAngleText(datum.lonMinutes);
    EXPECT_EQ(window.controls[ControlId::ApproxLat], lat);
    EXPECT_EQ(window.controls[ControlId::ApproxLon], lon);
    std::vector<std::string> typed = TypedReadings(chain, lat, lon);
    const std::string typedStatus = typed.back();
    typed.pop_back();
    EXPECT_EQ(Shown(), typed) << chain;
    EXPECT_TRUE(dialog.ReadingsCurrent());
    EXPECT_EQ(dialog.m_status.substr(0, dialog.m_status.find('\n')),
              "GPS: 3D-fix, 9 satellitter, HDOP 0,9");
    EXPECT_NE(dialog.m_status.find(typedStatus), std::string::npos) << dialog.m_status;
    dialog.OnFollowGps(false, 1000);
  }
}

// Each loss greys the readings with its reason; a fix again brings them back.
TEST_F(FollowingDialog, NeverShowsAStaleReadingAsCurrent) {
  dialog.OnFollowGps(true, 0);
  dialog.OnGpsReport(FixAt(57.2, 10.9), 0);
  ASSERT_TRUE(dialog.ReadingsCurrent());
  const std::string red = window.controls[ControlId::Red];
  struct Step {
    const char* what;
    std::function<void()> happen;
    bool current;
    std::string status;  // its first line
  };
  std::int64_t now = 0;
  const std::vector<Step> steps = {
      {"no fix", [&] { dialog.OnGpsReport(NoFix(), now += 1000); }, false, "GPS: ingen fix"},
      {"a fix again", [&] { dialog.OnGpsReport(FixAt(57.2, 10.9), now += 1000); }, true,
       "GPS: 3D-fix, 9 satellitter, HDOP 0,9"},
      {"silence", [&] { dialog.OnGpsTick(now += 3000); }, false, "GPS: ingen melding i 3 s"},
      {"gpsd lost", [&] { dialog.OnGpsLink(gps::GpsLink::NotAnswering, now += 1000); }, false,
       "GPS: gpsd svarer ikke – forbinder igen"},
      {"gpsd back", [&] { dialog.OnGpsReport(FixAt(57.2, 10.9), now += 1000); }, true,
       "GPS: 3D-fix, 9 satellitter, HDOP 0,9"},
      {"far off the chain", [&] { dialog.OnGpsReport(FixAt(45.0, 2.0), now += 1000); }, false,
       "GPS: uden for kædens dækning"},
      {"out of the area of positions", [&] { dialog.OnGpsReport(FixAt(30.0, -20.0), now += 1000); },
       false, "GPS: uden for kædens dækning"},
  };
  for (const Step& step : steps) {
    step.happen();
    EXPECT_EQ(dialog.ReadingsCurrent(), step.current) << step.what;
    EXPECT_EQ(dialog.m_status.substr(0, dialog.m_status.find('\n')), step.status) << step.what;
    ASSERT_TRUE(dialog.Boat()) << step.what;
    EXPECT_EQ(dialog.Boat()->current, step.current) << step.what;
  }
}

// Off, the last position stays as typed text, tested again on focus loss;
// on, the position fields are not tested (the user does not type them).
TEST_F(FollowingDialog, OffLeavesTheLastPositionAsTyped) {
  dialog.OnFollowGps(true, 0);
  dialog.OnGpsReport(FixAt(57.2, 10.9), 0);
  const std::string lat = window.controls[ControlId::ApproxLat];
  window.controls[ControlId::ApproxLat] = "99:00.000";
  dialog.OnKillFocusApproxLat();
  EXPECT_EQ(window.log.back(), "show");
  window.controls[ControlId::ApproxLat] = lat;
  dialog.OnFollowGps(false, 1000);
  EXPECT_FALSE(dialog.FollowsGps());
  EXPECT_TRUE(dialog.ReadingsCurrent());
  EXPECT_EQ(window.controls[ControlId::ApproxLat], lat);
  EXPECT_EQ(dialog.m_status.find("GPS"), std::string::npos);
  EXPECT_FALSE(dialog.Boat());
  window.controls[ControlId::ApproxLat] = "99:00.000";
  dialog.OnKillFocusApproxLat();
  EXPECT_EQ(window.log.back(), "focus " + std::to_string(static_cast<int>(ControlId::ApproxLat)));
}

// The way to the last fix: the distance falls as the boat closes on it, the
// lanes left run down, and nothing is said of it while the boat is stale.
TEST_F(FollowingDialog, TheWayToTheLastFixFalls) {
  window.controls[ControlId::ApproxLat] = "57:15.000";
  window.controls[ControlId::ApproxLon] = "11:03.000";
  dialog.OnCalculate();  // the readings of the mark's position
  window.controls[ControlId::ApproxLat] = "57:00.000";
  dialog.OnCalculate();  // and a fix of them from elsewhere
  ASSERT_TRUE(dialog.LastFix());
  dialog.OnSailToFix();
  dialog.OnFollowGps(true, 0);
  double last = 1e9;
  for (int step = 0; step < 4; ++step) {
    dialog.OnGpsReport(FixAt(57.10 + 0.03 * step, 10.90 + 0.03 * step), 1000 * (step + 1));
    ASSERT_TRUE(dialog.Way()) << step;
    EXPECT_LT(dialog.Way()->metres, last) << step;
    last = dialog.Way()->metres;
    EXPECT_NE(dialog.m_status.find("Til fixet "), std::string::npos) << dialog.m_status;
    EXPECT_NE(dialog.WayWords().find("rød "), std::string::npos);
  }
  dialog.OnGpsReport(NoFix(), 10'000);
  EXPECT_FALSE(dialog.Way());
  EXPECT_EQ(dialog.m_status.find("Til fixet"), std::string::npos);
}

}  // namespace
}  // namespace skerrit
