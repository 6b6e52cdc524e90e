// "Følg GPS" in the real window against the real gpsd, which gpsfake starts
// on a port of the test's own replaying the boat's track of
// tests/gps/nmea_track.py (at anchor at 55:40.000 N 10:50.000 E on the
// chains' datum, then east at 20 knots with a loss of fix and a jump north),
// driven as a user would: the readings follow the track, the distance to a
// fix ahead falls, the loss greys them, and once gpsd has been stopped and
// started again the window follows it again by itself. gpsfake and its
// gpsd are one process group, ended with the test.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "tests/ui/gui_test_support.h"
#include "tests/ui/recording_binding.h"
#include "ui/widgets/fix_dialog_window.h"

namespace skerrit {
namespace {

using namespace std::chrono_literals;
using testing::BoxAnswerer;
using testing::Settle;

// The log fed at 10 ms a sentence: about 60 ms for each second of the track.
constexpr char kSentenceDelay[] = "0.01";
// Where the boat lies at anchor, on the chains' datum.
constexpr char kAnchorLat[] = "55:40.000";
constexpr char kAnchorLon[] = "10:50.000";

bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limit.count())
    QTest::qWait(10);
  return done();
}

quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

bool Accepts(quint16 port) {
  QTcpSocket probe;
  probe.connectToHost(QHostAddress::LocalHost, port);
  return probe.waitForConnected(200);
}

// The distance in "Til fixet 3,25 sm, …", nautical miles; -1 without one.
double MilesIn(const QString& text) {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("Til fixet ([0-9]+,[0-9]+) sm")).match(text);
  return match.hasMatch() ? match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble()
                          : -1.0;
}

class GpsfakeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(SKERRIT_GPSFAKE).empty())
      GTEST_SKIP() << "gpsfake is not installed (Debian's gpsd-clients and python3-gps)";
    for (int attempt = 0; attempt < 3 && !StartGpsfake(); ++attempt)
      port_ = FreePort();
    ASSERT_EQ(gpsfake_.state(), QProcess::Running) << "gpsfake did not start gpsd";
    // Quick to connect again once gpsd is back.
    window.SetGpsTimings({3000ms, 3000ms, 50ms, 500ms});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void TearDown() override { StopGpsfake(); }

  // gpsfake replaying the track once to a gpsd on port_, once that listens.
  bool StartGpsfake() {
    StopGpsfake();
    gpsfake_.setChildProcessModifier([] { setpgid(0, 0); });
    gpsfake_.start(QStringLiteral(SKERRIT_GPSFAKE),
                   {QStringLiteral("-q"), QStringLiteral("-1"), QStringLiteral("-c"),
                    QString::fromLatin1(kSentenceDelay), QStringLiteral("-P"),
                    QString::number(port_), QStringLiteral(SKERRIT_TRACK_LOG)});
    if (!gpsfake_.waitForStarted(5000))
      return false;
    QElapsedTimer clock;
    clock.start();
    while (!Accepts(port_) && clock.elapsed() < 10000 && gpsfake_.state() == QProcess::Running)
      QTest::qWait(20);
    return Accepts(port_);
  }
  // Ends gpsfake's group, its gpsd with it, which may outlive gpsfake.
  void StopGpsfake() {
    const qint64 group = gpsfake_.processId();
    if (group > 0) {
      kill(static_cast<pid_t>(-group), SIGTERM);
      if (!gpsfake_.waitForFinished(2000))
        kill(static_cast<pid_t>(-group), SIGKILL);
      gpsfake_.waitForFinished(2000);
      kill(static_cast<pid_t>(-group), SIGKILL);
    }
  }

  QLineEdit* Edit(ControlId control) { return qobject_cast<QLineEdit*>(window.Control(control)); }
  QString Status() { return qobject_cast<QLabel*>(window.Control(ControlId::Status))->text(); }
  QString FirstStatusLine() { return Status().section(QLatin1Char('\n'), 0, 0); }
  bool Greyed() { return !Edit(ControlId::Red)->isEnabled(); }
  std::string Text(ControlId control) { return Edit(control)->text().toStdString(); }

  void TypeInto(ControlId control, const std::string& text) {
    QLineEdit* edit = Edit(control);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromStdString(text));
  }

  // The readings "&Udregn" gives for a position typed on chain 7B.
  std::map<ControlId, std::string> ReadingsAt(const std::string& lat, const std::string& lon) {
    testing::RecordingBinding typed;
    CFixDlg typing(typed);
    typed.controls[ControlId::ApproxLat] = lat;
    typed.controls[ControlId::ApproxLon] = lon;
    typing.OnCalculate();
    return {{ControlId::Red, typed.controls[ControlId::Red]},
            {ControlId::Green, typed.controls[ControlId::Green]},
            {ControlId::Purple, typed.controls[ControlId::Purple]}};
  }

  quint16 port_ = FreePort();
  QProcess gpsfake_;
  BoxAnswerer answerer;
  FixDialogWindow window;
};

TEST_F(GpsfakeWindowTest, FollowsTheTrackGreysOnTheLossAndFollowsGpsdAgain) {
  // The target: a fix 5 nautical miles east of the anchorage, on the track.
  const std::map<ControlId, std::string> ahead = ReadingsAt("55:40.000", "10:58.900");
  TypeInto(ControlId::ApproxLat, "55:40.000");
  TypeInto(ControlId::ApproxLon, "10:58.900");
  TypeInto(ControlId::Red, ahead.at(ControlId::Red));
  TypeInto(ControlId::Green, ahead.at(ControlId::Green));
  QTest::mouseClick(window.Control(ControlId::Calculate), Qt::LeftButton);
  Settle();
  ASSERT_FALSE(Edit(ControlId::FixLat)->text().isEmpty());
  QTest::mouseClick(window.Control(ControlId::SailToFix), Qt::LeftButton);

  TypeInto(ControlId::GpsAddress, "127.0.0.1:" + std::to_string(port_));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);

  // At anchor: the readings of the anchorage, as typed there.
  const std::map<ControlId, std::string> anchored = ReadingsAt(kAnchorLat, kAnchorLon);
  ASSERT_TRUE(RunUntil([&] {
    return Text(ControlId::ApproxLat) == kAnchorLat && Text(ControlId::ApproxLon) == kAnchorLon &&
           Text(ControlId::Red) == anchored.at(ControlId::Red) && !Greyed();
  })) << Status().toStdString();
  // gpsd may say a 2D fix before it has read the receiver's satellites.
  EXPECT_TRUE(RunUntil(
      [&] { return FirstStatusLine().startsWith(QStringLiteral("GPS: 3D-fix, 9 satellitter")); },
      2s))
      << FirstStatusLine().toStdString();
  const double atAnchor = MilesIn(Status());
  EXPECT_NEAR(atAnchor, 5.0, 0.3) << Status().toStdString();

  // Under way east: the readings follow the boat, those of its position as
  // the fields show it, and the distance falls.
  ASSERT_TRUE(RunUntil([&] {
    return Text(ControlId::ApproxLon) > kAnchorLon && !Greyed() &&
           Text(ControlId::Red) ==
               ReadingsAt(Text(ControlId::ApproxLat), Text(ControlId::ApproxLon))
                   .at(ControlId::Red);
  }));
  ASSERT_TRUE(RunUntil([&] {
    const double miles = MilesIn(Status());
    return miles > 0.0 && miles < atAnchor - 0.1;
  })) << Status().toStdString();

  // The loss of fix greys the readings and says so; the fix comes back.
  ASSERT_TRUE(RunUntil([&] { return Greyed(); }));
  EXPECT_EQ(FirstStatusLine(), QStringLiteral("GPS: ingen fix"));
  EXPECT_EQ(MilesIn(Status()), -1.0);
  ASSERT_TRUE(RunUntil([&] { return !Greyed(); }));

  // gpsd stopped: greyed, connecting again.
  StopGpsfake();
  ASSERT_TRUE(RunUntil([&] {
    return Greyed() &&
           FirstStatusLine() == QStringLiteral("GPS: gpsd svarer ikke – forbinder igen");
  })) << FirstStatusLine().toStdString();

  // gpsd again on its port: followed again by itself, at anchor again.
  ASSERT_TRUE(StartGpsfake());
  ASSERT_TRUE(RunUntil([&] {
    return !Greyed() && Text(ControlId::ApproxLat) == kAnchorLat &&
           Text(ControlId::ApproxLon) == kAnchorLon;
  })) << FirstStatusLine().toStdString();
  EXPECT_TRUE(answerer.boxes.empty());
}

}  // namespace
}  // namespace skerrit
