// The connection to gpsd against a stand-in gpsd of the test's own, a
// QTcpServer on a free port of 127.0.0.1: the reports and the link's states,
// silence, a gpsd that accepts and never answers, one that goes away and
// comes back, and hostile input, all in Qt's event loop.
#include "gps/gpsd_client.h"
#include "gps/gpsd_message.h"
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace skerrit::gps {
namespace {

using namespace std::chrono_literals;

constexpr char kVersion[] = R"({"class":"VERSION","release":"3.22","proto_major":3})"
                            "\n";
constexpr char kSky[] = R"({"class":"SKY","hdop":0.92,"uSat":9})"
                        "\n";

constexpr char kPollAnswer[] =
    R"({"class":"POLL","time":"2027-01-04T12:30:01.000Z","active":0,"tpv":[],"sky":[]})"
    "\n";

// A position report; its numbers with a point whatever the locale, which
// QCoreApplication takes from the environment (Danish in one of CI's runs).
std::string Tpv(double lat, double lon) {
  return R"({"class":"TPV","mode":3,"time":"2027-01-04T12:30:01Z","lat":)" + FormatFixed(lat, 6) +
         R"(,"lon":)" + FormatFixed(lon, 6) + "}\n";
}

// Short waits, so that each state is reached in a fraction of a second.
constexpr GpsdTimings kQuick{200ms, 200ms, 50ms, 200ms};

// Runs the event loop until `done` or `limit`; whether it got done.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limit.count())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// A stand-in gpsd: on each connection it says `greeting`, and what it
// receives is kept.
class StandInGpsd {
 public:
  explicit StandInGpsd(std::string greeting = kVersion) : greeting_(std::move(greeting)) {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* peer = server_.nextPendingConnection()) {
        ++connections_;
        peers_.push_back(peer);
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
          const QByteArray heard = peer->readAll();
          heard_ += heard;
          // gpsd answers a poll at once, with or without a receiver.
          if (heard.contains("?POLL;") && !mute_)
            peer->write(kPollAnswer, sizeof kPollAnswer - 1);
        });
        if (!greeting_.empty())
          peer->write(greeting_.data(), static_cast<qint64>(greeting_.size()));
      }
    });
  }
  GpsdAddress Address() const { return {"127.0.0.1", server_.serverPort()}; }
  void Say(const std::string& text) {
    for (QTcpSocket* peer : peers_)
      if (peer->state() == QAbstractSocket::ConnectedState)
        peer->write(text.data(), static_cast<qint64>(text.size()));
  }
  // Closes every connection and stops listening, as a gpsd that ends.
  void End() {
    for (QTcpSocket* peer : peers_)
      peer->abort();
    peers_.clear();
    server_.close();
  }
  bool Listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }
  int Connections() const { return connections_; }
  // From now on answers nothing, as a gpsd that hangs.
  void Hang() { mute_ = true; }
  const QByteArray& Heard() const { return heard_; }

 private:
  QTcpServer server_;
  std::string greeting_;
  std::vector<QTcpSocket*> peers_;
  int connections_ = 0;
  bool mute_ = false;
  QByteArray heard_;
};

// The client's signals, as they came.
struct Seen {
  explicit Seen(GpsdClient& client) {
    QObject::connect(&client, &GpsdClient::reportReceived, &context,
                     [this](const GpsReport& report) { reports.push_back(report); });
    QObject::connect(&client, &GpsdClient::linkChanged, &context,
                     [this](GpsLink link) { links.push_back(link); });
  }
  QObject context;  // the connections end with it
  std::vector<GpsReport> reports;
  std::vector<GpsLink> links;
};

TEST(GpsdClient, AsksForReportsAndSaysEachWithItsSky) {
  StandInGpsd gpsd;
  GpsdClient client(gpsd.Address(), kQuick);
  Seen seen(client);
  client.Start();
  ASSERT_TRUE(RunUntil([&] { return gpsd.Heard().contains('\n'); }));
  EXPECT_EQ(gpsd.Heard(), R"(?WATCH={"enable":true,"json":true};)"
                          "\n");
  EXPECT_EQ(client.Link(), GpsLink::Waiting);
  gpsd.Say(kSky + Tpv(55.6, 10.8) + Tpv(55.61, 10.81));
  ASSERT_TRUE(RunUntil([&] { return seen.reports.size() == 2; }));
  EXPECT_EQ(seen.reports[1].latDegrees, 55.61);
  EXPECT_EQ(seen.reports[1].satellitesUsed, 9);
  EXPECT_EQ(client.Status().state, GpsState::Fix);
  EXPECT_EQ(GpsStatusText(client.Status()), "GPS: 3D-fix, 9 satellitter, HDOP 0,9");
  EXPECT_EQ(seen.links, (std::vector<GpsLink>{GpsLink::Waiting, GpsLink::Reporting}));
}

TEST(GpsdClient, ReadsLinesSplitAnywhereAndSkipsHostileOnes) {
  StandInGpsd gpsd;
  GpsdClient client(gpsd.Address(), kQuick);
  Seen seen(client);
  client.Start();
  ASSERT_TRUE(RunUntil([&] { return client.Link() == GpsLink::Waiting; }));
  // A report in three pieces, a line far beyond the longest (skipped to its
  // end, whatever it holds), a NaN, then a good report.
  const std::string first = Tpv(55.6, 10.8);
  gpsd.Say(first.substr(0, 10));
  RunUntil([] { return false; }, 30ms);
  gpsd.Say(first.substr(10, 20));
  RunUntil([] { return false; }, 30ms);
  gpsd.Say(first.substr(30));
  gpsd.Say(R"({"class":"TPV","mode":3,"lat":55.0,"lon":10.0,"x":")" +
           std::string(3 * kLongestGpsdLine, 'x') + Tpv(1.0, 1.0));
  gpsd.Say(R"({"class":"TPV","mode":3,"lat":NaN,"lon":10.8})"
           "\n");
  gpsd.Say(Tpv(55.7, 10.9));
  ASSERT_TRUE(RunUntil([&] { return seen.reports.size() == 2; }));
  RunUntil([] { return false; }, 50ms);
  ASSERT_EQ(seen.reports.size(), 2u);
  EXPECT_EQ(seen.reports[0].latDegrees, 55.6);
  EXPECT_EQ(seen.reports[1].latDegrees, 55.7);
  EXPECT_EQ(client.RefusedLines(), 2);
}

TEST(GpsdClient, SaysSilenceAndComesBackFromIt) {
  StandInGpsd gpsd;
  GpsdClient client(gpsd.Address(), kQuick);
  client.Start();
  ASSERT_TRUE(RunUntil([&] { return client.Link() == GpsLink::Waiting; }));
  gpsd.Say(Tpv(55.6, 10.8));
  ASSERT_TRUE(RunUntil([&] { return client.Link() == GpsLink::Reporting; }));
  ASSERT_TRUE(RunUntil([&] { return client.Link() == GpsLink::Silent; }));
  EXPECT_EQ(GpsStatusText(client.Status()), "GPS: ingen melding i 3 s");
  EXPECT_TRUE(client.LatestReport()->HasPosition());  // kept, but not current
  // Silence is no reason to reconnect while gpsd answers when asked.
  RunUntil([] { return false; }, 1s);
  EXPECT_EQ(client.Link(), GpsLink::Silent);
  EXPECT_EQ(gpsd.Connections(), 1);
  EXPECT_GE(gpsd.Heard().count("?POLL;"), 3);
  gpsd.Say(Tpv(55.6, 10.8));
  EXPECT_TRUE(RunUntil([&] { return client.Link() == GpsLink::Reporting; }));
}

TEST(GpsdClient, TakesAGpsdThatHangsForGone) {
  StandInGpsd gpsd;
  GpsdClient client(gpsd.Address(), kQuick);
  client.Start();
  ASSERT_TRUE(RunUntil([&] { return client.Link() == GpsLink::Waiting; }));
  gpsd.Say(Tpv(55.6, 10.8));
  ASSERT_TRUE(RunUntil([&] { return client.Link() == GpsLink::Reporting; }));
  gpsd.Hang();
  ASSERT_TRUE(RunUntil([&] { return client.Link() == GpsLink::NotAnswering; }));
  EXPECT_EQ(client.Problem(), "no answer in 0.2 s");
  EXPECT_TRUE(RunUntil([&] { return gpsd.Connections() >= 2; }));
}

TEST(GpsdClient, GivesUpOnAGpsdThatNeverAnswersAndTriesAgain) {
  StandInGpsd mute("");
  GpsdClient client(mute.Address(), kQuick);
  Seen seen(client);
  client.Start();
  ASSERT_TRUE(RunUntil([&] { return client.Link() == GpsLink::NotAnswering; }));
  EXPECT_EQ(client.Problem(), "no answer in 0.2 s");
  EXPECT_TRUE(RunUntil([&] { return mute.Connections() >= 3; }));
  EXPECT_TRUE(seen.reports.empty());
}

TEST(GpsdClient, ConnectsAgainWhenGpsdComesBack) {
  auto gpsd = std::make_unique<StandInGpsd>();
  const GpsdAddress address = gpsd->Address();
  GpsdClient client(address, kQuick);
  Seen seen(client);
  client.Start();
  ASSERT_TRUE(RunUntil([&] { return client.Link() == GpsLink::Waiting; }));
  gpsd->Say(Tpv(55.6, 10.8));
  ASSERT_TRUE(RunUntil([&] { return seen.reports.size() == 1; }));
  gpsd->End();
  ASSERT_TRUE(RunUntil([&] { return client.Link() == GpsLink::NotAnswering; }));
  EXPECT_EQ(GpsStatusText(client.Status()), "GPS: gpsd svarer ikke – forbinder igen");
  // Refused a few times while gone, then gpsd listens again on its port.
  RunUntil([] { return false; }, 300ms);
  gpsd = std::make_unique<StandInGpsd>();
  gpsd->End();
  ASSERT_TRUE(gpsd->Listen(address.port));
  ASSERT_TRUE(RunUntil([&] { return client.Link() == GpsLink::Waiting; }));
  gpsd->Say(Tpv(55.7, 10.9));
  ASSERT_TRUE(RunUntil([&] { return seen.reports.size() == 2; }));
  EXPECT_EQ(client.Link(), GpsLink::Reporting);
  EXPECT_TRUE(client.Problem().isEmpty());
}

TEST(GpsdClient, NoGpsdIsNotAnswering) {
  quint16 port = 0;
  {
    QTcpServer probe;  // a port nothing listens on once it is closed
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  GpsdClient client({"127.0.0.1", port}, kQuick);
  client.Start();
  ASSERT_TRUE(RunUntil([&] { return client.Link() == GpsLink::NotAnswering; }));
  EXPECT_FALSE(client.Problem().isEmpty());
  client.Stop();
  EXPECT_EQ(client.Link(), GpsLink::Connecting);
}

TEST(GpsdClient, ReadsAFloodOfReportsEachInTurn) {
  StandInGpsd gpsd;
  GpsdClient client(gpsd.Address(), kQuick);
  Seen seen(client);
  client.Start();
  ASSERT_TRUE(RunUntil([&] { return client.Link() == GpsLink::Waiting; }));
  constexpr int kReports = 20000;  // about 1.5 MB, far beyond the socket's buffer
  std::string flood;
  for (int i = 0; i < kReports; ++i)
    flood += Tpv(55.0 + i * 1e-5, 10.8);
  gpsd.Say(flood);
  ASSERT_TRUE(RunUntil([&] { return seen.reports.size() == kReports; }, 20s));
  EXPECT_NEAR(*seen.reports.back().latDegrees, 55.0 + (kReports - 1) * 1e-5, 1e-6);
}

}  // namespace
}  // namespace skerrit::gps

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
