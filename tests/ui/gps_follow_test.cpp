// "Følg GPS" in the controller: which reports are shown and when, what goes
// stale and why, and the boat's readings as those of a typed position.
#include "ui/dialog/gps_follow.h"

#include <gtest/gtest.h>

#include <functional>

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

// A 3D fix at WGS84 degrees, taken at receiver time `utc`.
GpsSample FixAt(double lat, double lon, std::optional<double> utc = std::nullopt) {
  GpsSample sample;
  sample.utcSeconds = utc;
  sample.mode = GpsFixMode::ThreeD;
  sample.latDegrees = lat;
  sample.lonDegrees = lon;
  sample.courseDegrees = 45.0;
  sample.satellites = 9;
  sample.hdop = 0.94;
  return sample;
}

GpsSample NoFix(std::optional<double> utc = std::nullopt) {
  GpsSample sample;
  sample.utcSeconds = utc;
  return sample;
}

// When each report is shown: at once, later (by Due), or never.
TEST(GpsFollow, ShowsAReportAtMostEveryFifthOfASecond) {
  struct Arrival {
    double readAt;  // steady seconds
    GpsSample sample;
    bool shownAtOnce;
  };
  struct Case {
    const char* what;
    std::vector<Arrival> arrivals;
    // A Due asked at this time after the last arrival shows the last one waiting.
    std::optional<double> dueAt;
  };
  const double t = 1'700'000'000.0;  // receiver seconds
  const std::vector<Case> cases = {
      {"ten a second, read with jitter: every other, by the receiver's time",
       {{0.000, FixAt(57, 11, t), true},
        {0.104, FixAt(57, 11, t + 0.1), false},
        {0.199, FixAt(57, 11, t + 0.2), true},
        {0.305, FixAt(57, 11, t + 0.3), false},
        {0.398, FixAt(57, 11, t + 0.4), true}},
       std::nullopt},
      {"once a second: each at once",
       {{0, FixAt(57, 11, t), true}, {1, FixAt(57, 11, t + 1), true}},
       std::nullopt},
      {"the last of a burst waits its turn",
       {{0.0, FixAt(57, 11, t), true}, {0.05, FixAt(57.001, 11, t + 0.05), false}},
       0.25},
      {"losing the fix is shown at once, and finding it again",
       {{0.0, FixAt(57, 11, t), true},
        {0.05, NoFix(t + 0.05), true},
        {0.1, FixAt(57, 11, t + 0.1), true}},
       std::nullopt},
      {"the receiver's time going back: the steady clock decides",
       {{0.0, FixAt(57, 11, t), true},
        {0.1, FixAt(57, 11, t - 60), false},
        {0.3, FixAt(57, 11, t - 59), true}},
       std::nullopt},
      {"no receiver time",
       {{0.0, FixAt(57, 11), true}, {0.1, FixAt(57, 11), false}, {0.2, FixAt(57, 11), true}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    GpsFollow follow;
    follow.Start(0.0);
    for (const Arrival& arrival : c.arrivals) {
      EXPECT_EQ(follow.Report(arrival.sample, arrival.readAt).has_value(), arrival.shownAtOnce)
          << c.what << ", read at " << arrival.readAt;
      EXPECT_FALSE(follow.Due(arrival.readAt + 0.01)) << c.what;
    }
    if (c.dueAt) {
      const std::optional<GpsSample> due = follow.Due(*c.dueAt);
      ASSERT_TRUE(due) << c.what;
      EXPECT_EQ(due->latDegrees, c.arrivals.back().sample.latDegrees) << c.what;
      EXPECT_FALSE(follow.Due(*c.dueAt + 1.0)) << c.what;
    }
  }
}

TEST(GpsFollow, StaleWithoutAFixInSilenceAndWhileGpsdDoesNotAnswer) {
  GpsFollow follow;
  follow.Start(10.0);
  EXPECT_EQ(follow.State(10.0), GpsState::Connecting);
  follow.Report(FixAt(57, 11), 11.0);
  EXPECT_EQ(follow.State(13.9), GpsState::Current);
  EXPECT_EQ(follow.State(14.0), GpsState::Silent);
  follow.Link(GpsLink::NotAnswering);
  EXPECT_EQ(follow.State(14.0), GpsState::NotAnswering);
  follow.Report(NoFix(), 20.0);
  EXPECT_EQ(follow.State(20.0), GpsState::NoFix);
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
    dialog.OnFollowGps(true, 0.0);
    EXPECT_FALSE(dialog.ReadingsCurrent());
    dialog.OnGpsReport(FixAt(57.2, 10.9), 0.5);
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
    dialog.OnFollowGps(false, 1.0);
  }
}

// Each loss greys the readings with its reason; a fix again brings them back.
TEST_F(FollowingDialog, NeverShowsAStaleReadingAsCurrent) {
  dialog.OnFollowGps(true, 0.0);
  dialog.OnGpsReport(FixAt(57.2, 10.9), 0.0);
  ASSERT_TRUE(dialog.ReadingsCurrent());
  const std::string red = window.controls[ControlId::Red];
  struct Step {
    const char* what;
    std::function<void()> happen;
    bool current;
    std::string status;  // its first line
  };
  double now = 0.0;
  const std::vector<Step> steps = {
      {"no fix", [&] { dialog.OnGpsReport(NoFix(), now += 1); }, false, "GPS: ingen fix"},
      {"a fix again", [&] { dialog.OnGpsReport(FixAt(57.2, 10.9), now += 1); }, true,
       "GPS: 3D-fix, 9 satellitter, HDOP 0,9"},
      {"silence", [&] { dialog.OnGpsTick(now += 3); }, false, "GPS: ingen melding i 3 s"},
      {"gpsd lost", [&] { dialog.OnGpsLink(GpsLink::NotAnswering, now += 1); }, false,
       "GPS: gpsd svarer ikke – forbinder igen"},
      {"gpsd back", [&] { dialog.OnGpsReport(FixAt(57.2, 10.9), now += 1); }, true,
       "GPS: 3D-fix, 9 satellitter, HDOP 0,9"},
      {"far off the chain", [&] { dialog.OnGpsReport(FixAt(45.0, 2.0), now += 1); }, false,
       "GPS: uden for kædens dækning"},
      {"out of the area of positions", [&] { dialog.OnGpsReport(FixAt(30.0, -20.0), now += 1); },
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
  dialog.OnFollowGps(true, 0.0);
  dialog.OnGpsReport(FixAt(57.2, 10.9), 0.0);
  const std::string lat = window.controls[ControlId::ApproxLat];
  window.controls[ControlId::ApproxLat] = "99:00.000";
  dialog.OnKillFocusApproxLat();
  EXPECT_EQ(window.log.back(), "show");
  window.controls[ControlId::ApproxLat] = lat;
  dialog.OnFollowGps(false, 1.0);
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
  dialog.OnFollowGps(true, 0.0);
  double last = 1e9;
  for (int step = 0; step < 4; ++step) {
    dialog.OnGpsReport(FixAt(57.10 + 0.03 * step, 10.90 + 0.03 * step), step + 1.0);
    ASSERT_TRUE(dialog.Way()) << step;
    EXPECT_LT(dialog.Way()->metres, last) << step;
    last = dialog.Way()->metres;
    EXPECT_NE(dialog.m_status.find("Til fixet "), std::string::npos) << dialog.m_status;
    EXPECT_NE(dialog.WayWords().find("rød "), std::string::npos);
  }
  dialog.OnGpsReport(NoFix(), 10.0);
  EXPECT_FALSE(dialog.Way());
  EXPECT_EQ(dialog.m_status.find("Til fixet"), std::string::npos);
}

}  // namespace
}  // namespace skerrit
