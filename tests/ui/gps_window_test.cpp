// "Følg GPS" in the real window, driven as a user would on the offscreen
// platform, against a stand-in gpsd of the test's own (a QTcpServer on a free
// port of 127.0.0.1 speaking gpsd's JSON): the readings follow the boat, grey
// on a loss and come back when gpsd is restarted, and the distance to a
// target falls on the dialog's status line and on the chart.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "datum/fixed_shift.h"
#include "tests/ui/gui_test_support.h"
#include "tests/ui/recording_binding.h"
#include "text/angle_text.h"
#include "ui/widgets/fix_dialog_window.h"
#include "ui/widgets/lattice_window.h"
#include "ui/widgets/mark_controls.h"

namespace skerrit {
namespace {

using namespace std::chrono_literals;
using testing::BoxAnswerer;
using testing::Settle;

// gpsd's greeting, and a report of a 3D fix at WGS84 degrees at second
// `second` of the receiver's clock.
constexpr char kVersion[] = "{\"class\":\"VERSION\",\"release\":\"3.22\",\"proto_major\":3}\n";
constexpr char kSky[] = "{\"class\":\"SKY\",\"hdop\":0.9,\"uSat\":9}\n";

// Degrees to 7 decimals with a point, as gpsd writes them, whatever the
// locale the test runs under (the window takes the user's).
std::string DegreesText(double degrees) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, degrees, std::chars_format::fixed, 7);
  return std::string(text, end.ptr);
}

std::string Tpv(double lat, double lon, int second) {
  char time[64];
  std::snprintf(time, sizeof time, "2027-01-04T12:%02d:%02d.000Z", second / 60, second % 60);
  return "{\"class\":\"TPV\",\"mode\":3,\"time\":\"" + std::string(time) +
         "\",\"lat\":" + DegreesText(lat) + ",\"lon\":" + DegreesText(lon) +
         ",\"track\":60.0,\"speed\":5.0}\n";
}
std::string NoFixTpv(int second) {
  char line[128];
  std::snprintf(line, sizeof line,
                "{\"class\":\"TPV\",\"mode\":1,\"time\":\"2027-01-04T12:%02d:%02d.000Z\"}\n",
                second / 60, second % 60);
  return line;
}

// A stand-in gpsd: greets each connection and says what the test tells it.
class StandInGpsd {
 public:
  StandInGpsd() {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    port_ = server_.serverPort();
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* peer = server_.nextPendingConnection()) {
        peers_.push_back(peer);
        peer->write(kVersion);
        peer->write(kSky);
      }
    });
  }
  QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
  void Say(const std::string& text) {
    for (QTcpSocket* peer : peers_)
      if (peer->state() == QAbstractSocket::ConnectedState)
        peer->write(text.data(), static_cast<qint64>(text.size()));
  }
  bool Connected() const {
    for (QTcpSocket* peer : peers_)
      if (peer->state() == QAbstractSocket::ConnectedState)
        return true;
    return false;
  }
  // As gpsd ending, and starting again on its port.
  void End() {
    for (QTcpSocket* peer : peers_)
      peer->abort();
    peers_.clear();
    server_.close();
  }
  bool Restart() { return server_.listen(QHostAddress::LocalHost, port_); }

 private:
  QTcpServer server_;
  quint16 port_ = 0;
  std::vector<QTcpSocket*> peers_;
};

// Runs the event loop until `done` or `limit`; whether it got done.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 8s) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limit.count())
    QTest::qWait(10);
  return done();
}

// The boat's track: north-east across the Kattegat on chain 7B, WGS84 degrees.
struct TrackPoint {
  double lat, lon;
};
TrackPoint Along(int step) {
  return {56.90 + 0.01 * step, 11.00 + 0.015 * step};
}

class GpsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Quick to connect again once gpsd is back; silence by the dialog's own clock.
    window.SetGpsTimings({3000ms, 3000ms, 50ms, 200ms});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QLineEdit* Edit(ControlId control) { return qobject_cast<QLineEdit*>(window.Control(control)); }
  QCheckBox* FollowBox() { return qobject_cast<QCheckBox*>(window.Control(ControlId::FollowGps)); }
  QString Status() { return qobject_cast<QLabel*>(window.Control(ControlId::Status))->text(); }
  QString FirstStatusLine() { return Status().section(QLatin1Char('\n'), 0, 0); }

  void TypeInto(ControlId control, const QString& text) {
    QLineEdit* edit = Edit(control);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }

  // Types the stand-in's address and turns "Følg GPS" on with its mnemonic.
  void FollowStandIn() {
    TypeInto(ControlId::GpsAddress, gpsd.Address());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(RunUntil([&] { return gpsd.Connected(); }));
    ASSERT_TRUE(FollowBox()->isChecked());
  }

  // The position fields and readings that "&Udregn" shows for the boat's
  // WGS84 position typed on the chains' datum.
  std::map<ControlId, std::string> TypedAt(TrackPoint point) {
    const GeoPosition datum =
        datum::FixedShifted({point.lat * 60, point.lon * 60}, datum::ShiftWay::FromWgs84);
    testing::RecordingBinding typed;
    CFixDlg typing(typed);
    typed.controls[ControlId::ApproxLat] = FormatAngleText(datum.latMinutes);
    typed.controls[ControlId::ApproxLon] = FormatAngleText(datum.lonMinutes);
    typing.OnCalculate();
    std::map<ControlId, std::string> shown;
    for (const ControlId id : {ControlId::ApproxLat, ControlId::ApproxLon, ControlId::Red,
                               ControlId::Green, ControlId::Purple, ControlId::PairName})
      shown[id] = typed.controls[id];
    return shown;
  }
  std::map<ControlId, std::string> ShownFields() {
    std::map<ControlId, std::string> shown;
    for (const ControlId id : {ControlId::ApproxLat, ControlId::ApproxLon, ControlId::Red,
                               ControlId::Green, ControlId::Purple, ControlId::PairName})
      shown[id] = Edit(id)->text().toStdString();
    return shown;
  }
  bool ReadingsGreyed() {
    return !Edit(ControlId::Red)->isEnabled() && !Edit(ControlId::ApproxLat)->isEnabled();
  }

  BoxAnswerer answerer;
  FixDialogWindow window;
  StandInGpsd gpsd;
};

TEST_F(GpsWindowTest, TheReadingsFollowTheTrack) {
  FollowStandIn();
  EXPECT_TRUE(ReadingsGreyed());  // nothing from the GPS yet
  for (int step = 0; step < 4; ++step) {
    gpsd.Say(Tpv(Along(step).lat, Along(step).lon, step));
    const std::map<ControlId, std::string> expected = TypedAt(Along(step));
    ASSERT_TRUE(RunUntil([&] { return ShownFields() == expected; })) << step;
    EXPECT_FALSE(ReadingsGreyed());
    EXPECT_TRUE(Edit(ControlId::ApproxLat)->isReadOnly());
    EXPECT_TRUE(Edit(ControlId::Red)->isReadOnly());
    EXPECT_EQ(FirstStatusLine(), QStringLiteral("GPS: 3D-fix, 9 satellitter, HDOP 0,9"));
    EXPECT_TRUE(Status().contains(QStringLiteral("Usikkerhed")));
  }
  // Off: the last position stays as typed, the fields editable again.
  const QString lat = Edit(ControlId::ApproxLat)->text();
  QTest::mouseClick(FollowBox(), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(FollowBox()->isChecked());
  EXPECT_EQ(window.Gps(), nullptr);
  EXPECT_EQ(Edit(ControlId::ApproxLat)->text(), lat);
  EXPECT_FALSE(Edit(ControlId::ApproxLat)->isReadOnly());
  EXPECT_FALSE(ReadingsGreyed());
  EXPECT_FALSE(Status().contains(QStringLiteral("GPS")));
  EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(GpsWindowTest, GreyOnLossAndCurrentAgainOnceGpsdIsRestarted) {
  FollowStandIn();
  int second = 0;
  const auto fix = [&] {
    ++second;
    gpsd.Say(Tpv(Along(second).lat, Along(second).lon, second));
    return RunUntil([&] { return !ReadingsGreyed(); });
  };
  ASSERT_TRUE(fix());

  gpsd.Say(NoFixTpv(++second));
  ASSERT_TRUE(RunUntil([&] { return ReadingsGreyed(); }));
  EXPECT_EQ(FirstStatusLine(), QStringLiteral("GPS: ingen fix"));
  ASSERT_TRUE(fix());

  // Silence: greyed after 3 s without a report.
  QElapsedTimer quiet;
  quiet.start();
  ASSERT_TRUE(RunUntil([&] { return ReadingsGreyed(); }, 5s));
  EXPECT_GE(quiet.elapsed(), 2500);
  EXPECT_EQ(FirstStatusLine(), QStringLiteral("GPS: ingen melding i 3 s"));

  gpsd.End();
  ASSERT_TRUE(RunUntil([&] {
    return FirstStatusLine() == QStringLiteral("GPS: gpsd svarer ikke – forbinder igen");
  }));
  EXPECT_TRUE(ReadingsGreyed());
  ASSERT_TRUE(gpsd.Restart());
  ASSERT_TRUE(RunUntil([&] { return gpsd.Connected(); }));
  ASSERT_TRUE(fix());
  EXPECT_EQ(FirstStatusLine(), QStringLiteral("GPS: 3D-fix, 9 satellitter, HDOP 0,9"));

  // Far outside the chain's coverage: the position shown, the readings greyed.
  gpsd.Say(Tpv(44.0, 2.0, ++second));
  ASSERT_TRUE(RunUntil([&] { return ReadingsGreyed(); }));
  EXPECT_EQ(FirstStatusLine(), QStringLiteral("GPS: uden for kædens dækning"));
  EXPECT_TRUE(answerer.boxes.empty());
}

// The distance in "Til fixet 3,25 sm, …" on the status line, nautical miles.
double MilesIn(const QString& text) {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("Til \\S+ ([0-9]+,[0-9]+) sm, [0-9]{3}°")).match(text);
  return match.hasMatch() ? match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble()
                          : -1.0;
}

TEST_F(GpsWindowTest, TheDistanceToTheTargetFalls) {
  // The target: the fix of the readings at the track's fifth point.
  const std::map<ControlId, std::string> mark = TypedAt(Along(5));
  for (const ControlId id :
       {ControlId::ApproxLat, ControlId::ApproxLon, ControlId::Red, ControlId::Green})
    TypeInto(id, QString::fromStdString(mark.at(id)));
  QTest::mouseClick(window.Control(ControlId::Calculate), Qt::LeftButton);
  Settle();
  ASSERT_FALSE(Edit(ControlId::FixLat)->text().isEmpty());
  QTest::mouseClick(window.Control(ControlId::SailToFix), Qt::LeftButton);
  QTest::mouseClick(window.Control(ControlId::Lattice), Qt::LeftButton);
  Settle();
  ASSERT_NE(window.Lattice(), nullptr);
  // The dialog's window counts as active while the chart, its own, is.
  window.activateWindow();
  ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == &window; }));

  FollowStandIn();
  double last = 1e9;
  for (int step = 0; step < 5; ++step) {
    gpsd.Say(Tpv(Along(step).lat, Along(step).lon, step));
    ASSERT_TRUE(RunUntil([&] {
      return Edit(ControlId::ApproxLat)->text().toStdString() ==
             TypedAt(Along(step)).at(ControlId::ApproxLat);
    }));
    const double miles = MilesIn(Status());
    ASSERT_GT(miles, 0.0) << Status().toStdString();
    EXPECT_LT(miles, last) << step;
    last = miles;
    // The chart says the same under its picture, and follows the boat.
    EXPECT_EQ(MilesIn(window.Lattice()->GpsLine()->text()), miles);
    EXPECT_TRUE(window.Lattice()->GpsLine()->text().contains(QStringLiteral("rød ")));
    const LatticeCanvas* canvas = window.Lattice()->Canvas();
    ASSERT_TRUE(canvas->Boat().boat);
    const ScreenPoint boat = ToScreen(canvas->View(), canvas->Boat().boat->position);
    EXPECT_NEAR(boat.x, canvas->width() / 2.0, 1.0);
    EXPECT_NEAR(boat.y, canvas->height() / 2.0, 1.0);
  }
  EXPECT_LT(last, 1.0);
  // The user drags the chart away; "Følg båden" brings it back to the boat.
  LatticeCanvas* canvas = window.Lattice()->Canvas();
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseMove(canvas, QPoint(160, 130));
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(160, 130));
  gpsd.Say(Tpv(Along(5).lat, Along(5).lon, 5));
  ASSERT_TRUE(RunUntil([&] { return MilesIn(Status()) < last; }));
  EXPECT_FALSE(canvas->FollowsBoat());
  QPushButton* follow = window.Lattice()->FollowBoatButton();
  ASSERT_TRUE(follow->isVisible() && follow->isEnabled());
  QTest::mouseClick(follow, Qt::LeftButton);
  const ScreenPoint boat = ToScreen(canvas->View(), canvas->Boat().boat->position);
  EXPECT_NEAR(boat.x, canvas->width() / 2.0, 1.0);
  EXPECT_TRUE(answerer.boxes.empty());
}

// The view follows the boat by whole pixels: the picture's image is shifted,
// not rendered again for each fraction of a pixel the boat moves.
TEST_F(GpsWindowTest, FollowingTheBoatOnlyShiftsThePicture) {
  QTest::mouseClick(window.Control(ControlId::Lattice), Qt::LeftButton);
  Settle();
  window.activateWindow();
  ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == &window; }));
  FollowStandIn();
  LatticeCanvas* canvas = window.Lattice()->Canvas();
  for (int step = 0; step < 6; ++step) {
    // A few metres a report, a fraction of a pixel at the opening scale.
    gpsd.Say(Tpv(56.9 + 0.00003 * step, 11.0 + 0.00004 * step, step));
    ASSERT_TRUE(RunUntil([&] {
      return canvas->Boat().boat &&
             Edit(ControlId::ApproxLat)->text().toStdString() ==
                 TypedAt({56.9 + 0.00003 * step, 11.0}).at(ControlId::ApproxLat);
    }));
    if (step == 0)
      canvas->Cache().WaitForImage();  // the picture of the boat's first place
    canvas->repaint();
    EXPECT_TRUE(canvas->Cache().Complete()) << step;
  }
}

// An address that is none is named, and "Følg GPS" stays off.
TEST_F(GpsWindowTest, AnAddressThatIsNoneIsNamed) {
  TypeInto(ControlId::GpsAddress, QStringLiteral("127.0.0.1:99999"));
  QTest::mouseClick(FollowBox(), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(FollowBox()->isChecked());
  EXPECT_EQ(window.Gps(), nullptr);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_TRUE(answerer.boxes[0].text.contains(QStringLiteral("127.0.0.1:99999")));
}

// Each window's mnemonics are its own: no letter twice.
TEST_F(GpsWindowTest, NoMnemonicTwice) {
  QTest::mouseClick(window.Control(ControlId::Lattice), Qt::LeftButton);
  Settle();
  for (QWidget* top : {static_cast<QWidget*>(&window), static_cast<QWidget*>(window.Lattice())}) {
    std::map<QChar, QString> taken;
    for (const QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
      if (button->window() != top)
        continue;
      const QString text = button->text();
      const qsizetype amp = text.indexOf(QLatin1Char('&'));
      if (amp < 0 || amp + 1 >= text.size())
        continue;
      const QChar key = text.at(amp + 1).toLower();
      EXPECT_FALSE(taken.count(key)) << text.toStdString() << " and " << taken[key].toStdString();
      taken[key] = text;
    }
  }
}

}  // namespace
}  // namespace skerrit
