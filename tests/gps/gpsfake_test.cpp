// skerrit-gps against the real gpsd, started by gpsfake on a port of the
// test's own, replaying the NMEA log of nmea_track.py (a boat at anchor at
// 55:40 N 10:50 E on the chains' datum, then under way east at 20 knots with
// a loss of fix, a jump of 3 nautical miles north and a leap of the clock):
// the rows follow the track, the loss shows, rows go on once gpsd is back
// after a loss, SIGINT, SIGTERM and a closed pipe end the program with 0, no
// gpsd with 2. gpsfake and its gpsd are one process
// group, ended with the test.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/pattern.h"
#include "text/reading_text.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The log fed at 10 ms a sentence: 60 ms for each second of the track.
constexpr char kSentenceDelay[] = "0.01";

// A port on 127.0.0.1 that nothing listened on a moment ago.
int FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  close(probe);
  return ntohs(address.sin_port);
}

bool Accepts(int port) {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool accepted = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return accepted;
}

// A program started with its standard output and error on pipes, in a
// process group of its own when `group`.
struct Child {
  pid_t pid = -1;
  int out = -1;
  int err = -1;
};

Child Start(const std::vector<std::string>& argv, bool group) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0)
    return {};
  const pid_t pid = fork();
  if (pid == 0) {
    if (group)
      setpgid(0, 0);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (group)
    setpgid(pid, pid);
  close(out[1]);
  close(err[1]);
  return {pid, out[0], err[0]};
}

// Waits up to `limit` for the child to end: its exit status, or none.
std::optional<int> Wait(const Child& child, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  do {
    int status = 0;
    if (waitpid(child.pid, &status, WNOHANG) == child.pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(10ms);
  } while (Clock::now() < end);
  return std::nullopt;
}

// Reads what `fd` holds until `done` says the text is enough, the pipe ends,
// or `limit` passes.
template <typename Done>
std::string ReadUntil(int fd, Done done, std::chrono::milliseconds limit) {
  std::string text;
  const auto end = Clock::now() + limit;
  while (!done(text) && Clock::now() < end) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0)
      continue;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0)
      break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');)
    fields.push_back(field);
  if (!line.empty() && line.back() == ',')
    fields.emplace_back();
  return fields;
}

// One row of skerrit-gps by its column names.
using Row = std::map<std::string, std::string>;

std::vector<Row> Rows(const std::string& text) {
  std::stringstream in(text);
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = Fields(line);
  std::vector<Row> rows;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = Fields(line);
    EXPECT_EQ(fields.size(), header.size()) << line;
    Row row;
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i)
      row[header[i]] = fields[i];
    rows.push_back(row);
  }
  return rows;
}

// Each second of the track as nmea_track.py wrote it, by its time.
struct Truth {
  bool fix;
  double lat, lon;  // WGS84 degrees
};

std::map<std::string, Truth> TruthOfTrack() {
  std::ifstream file(SKERRIT_TRACK_TRUTH);
  std::map<std::string, Truth> truth;
  std::string line;
  std::getline(file, line);
  while (std::getline(file, line)) {
    const std::vector<std::string> fields = Fields(line);
    truth[fields[0]] = {fields[1] == "1", std::stod(fields[2]), std::stod(fields[3])};
  }
  return truth;
}

// The seconds of the day of a time "2027-01-04T12:00:01.000Z".
int SecondOfDay(const std::string& time) {
  return std::stoi(time.substr(11, 2)) * 3600 + std::stoi(time.substr(14, 2)) * 60 +
         std::stoi(time.substr(17, 2));
}

// The minutes of an angle text "55:40.000".
double Minutes(const std::string& text) {
  const auto colon = text.find(':');
  return std::stod(text.substr(0, colon)) * 60 + std::stod(text.substr(colon + 1));
}

class GpsfakeTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::string(SKERRIT_GPSFAKE).empty())
      GTEST_SKIP() << "gpsfake is not installed (Debian's gpsd-clients and python3-gps)";
    for (int attempt = 0; attempt < 3 && gpsfake_.pid < 0; ++attempt) {
      port_ = FreePort();
      gpsfake_ = StartGpsfake(port_);
    }
    ASSERT_GE(gpsfake_.pid, 0) << "gpsfake did not start gpsd";
  }

  void TearDown() override { Stop(gpsfake_); }

  // gpsfake replaying the track once to a gpsd on `port`, once that
  // listens; none when it does not.
  static Child StartGpsfake(int port) {
    Child started = Start({SKERRIT_GPSFAKE, "-q", "-1", "-c", kSentenceDelay, "-P",
                           std::to_string(port), SKERRIT_TRACK_LOG},
                          true);
    const auto end = Clock::now() + 10s;
    while (!Accepts(port) && Clock::now() < end && !Wait(started, 0ms))
      std::this_thread::sleep_for(20ms);
    if (!Accepts(port))
      Stop(started);
    return started;
  }

  // Ends gpsfake's group, its gpsd with it: gpsfake may outlive a SIGTERM
  // once its log is done, so after a grace a SIGKILL.
  static void Stop(Child& child) {
    if (child.pid < 0)
      return;
    kill(-child.pid, SIGTERM);
    if (!Wait(child, 2s)) {
      kill(-child.pid, SIGKILL);
      Wait(child, 2s);
    }
    kill(-child.pid, SIGKILL);  // a gpsd left behind by gpsfake
    close(child.out);
    close(child.err);
    child = {};
  }

  Child StartGps() const {
    return Start({SKERRIT_GPS, "--gps", "127.0.0.1:" + std::to_string(port_), "--chain", "7b"},
                 false);
  }

  int port_ = 0;
  Child gpsfake_;
};

TEST_F(GpsfakeTest, RowsFollowTheTrackThroughLossJumpAndGap) {
  const std::map<std::string, Truth> truth = TruthOfTrack();
  const std::string last = truth.rbegin()->first;
  const Child gps = StartGps();
  const std::string out = ReadUntil(
      gps.out, [&](const std::string& text) { return text.find(last) != text.npos; }, 60s);
  kill(gps.pid, SIGINT);
  EXPECT_EQ(Wait(gps, 5s), 0);
  close(gps.out);
  close(gps.err);

  const std::vector<Row> rows = Rows(out);
  ASSERT_GT(rows.size(), 100u) << out;
  bool atStart = false, noFix = false, gap = false;
  std::optional<Row> before;
  for (const Row& row : rows) {
    const auto second = truth.find(row.at("time"));
    if (second == truth.end())
      continue;  // gpsd's first report, before it knows the date
    const Truth& at = second->second;
    if (!at.fix) {
      // Nothing of a position in a row of no fix.
      noFix = true;
      EXPECT_EQ(row.at("status"), "error");
      EXPECT_EQ(row.at("message"), "GPS: ingen fix");
      for (const char* column : {"wgs84_lat", "wgs84_lon", "lat", "lon", "red", "green"})
        EXPECT_EQ(row.at(column), "") << column << " at " << row.at("time");
      continue;
    }
    ASSERT_EQ(row.at("status"), "ok") << row.at("time") << ": " << row.at("message");
    // gpsd's degrees as the log gave them; the chains' datum 0.036' north and
    // 0.076' east of them, to the thousandth of a minute.
    EXPECT_NEAR(std::stod(row.at("wgs84_lat")), at.lat, 1e-6) << row.at("time");
    EXPECT_NEAR(std::stod(row.at("wgs84_lon")), at.lon, 1e-6) << row.at("time");
    EXPECT_NEAR(Minutes(row.at("lat")), at.lat * 60 + 0.036, 0.0015) << row.at("time");
    EXPECT_NEAR(Minutes(row.at("lon")), at.lon * 60 + 0.076, 0.0015) << row.at("time");
    // At anchor: the readings of 55:40 N 10:50 E on 7B (as the dialog gives
    // them, tests/text/slip_text_test.cpp).
    if (row.at("lat") == "55:40.000" && row.at("lon") == "10:50.000") {
      atStart = true;
      EXPECT_EQ(row.at("red"), "1D 3.934");
      EXPECT_EQ(row.at("green"), "1B 45.081");
      EXPECT_EQ(row.at("purple"), "1A 51.685");
    }
    // Under way east at 20 knots, 10.3 m a second: the red reading runs up
    // and the green down by about 0.015 lane each second; the jump north
    // moves them by lanes.
    if (before && before->at("status") == "ok" && before->at("time") != row.at("time")) {
      const double red = skerrit::LaneCountOfReading(row.at("red"), skerrit::Pattern::Red) -
                         skerrit::LaneCountOfReading(before->at("red"), skerrit::Pattern::Red);
      const double green =
          skerrit::LaneCountOfReading(row.at("green"), skerrit::Pattern::Green) -
          skerrit::LaneCountOfReading(before->at("green"), skerrit::Pattern::Green);
      const bool jumped = Minutes(row.at("lat")) - Minutes(before->at("lat")) > 2.9;
      if (jumped) {
        EXPECT_GT(std::abs(red), 5.0) << row.at("time");
      } else if (const int seconds = SecondOfDay(row.at("time")) - SecondOfDay(before->at("time"));
                 row.at("lon") != before->at("lon") && seconds < 60) {
        // (Across the clock's leap the boat went on one second's way only.)
        EXPECT_GT(red / seconds, 0.005) << row.at("time");
        EXPECT_LT(red / seconds, 0.05) << row.at("time");
        EXPECT_LT(green, 0.0) << row.at("time");
      }
    }
    gap = gap || (before && before->at("time").substr(0, 16) == "2027-01-04T12:02" &&
                  row.at("time").substr(0, 16) == "2027-01-04T12:12");
    before = row;
  }
  EXPECT_TRUE(atStart) << "no row at anchor";
  EXPECT_TRUE(noFix) << "no row of the loss of fix";
  EXPECT_TRUE(gap) << "no row on either side of the clock's leap";
}

TEST_F(GpsfakeTest, EndsWithZeroWhenItsReaderGoesAway) {
  const Child gps = StartGps();
  // The header and a few rows, then the reader ends, as `| head` does.
  ReadUntil(
      gps.out,
      [](const std::string& text) { return std::count(text.begin(), text.end(), '\n') > 3; }, 30s);
  close(gps.out);
  EXPECT_EQ(Wait(gps, 20s), 0);
  const std::string err = ReadUntil(
      gps.err, [](const std::string&) { return false; }, 100ms);
  EXPECT_EQ(err.find("standard output"), std::string::npos) << err;
  close(gps.err);
  if (kill(gps.pid, 0) == 0)
    kill(gps.pid, SIGKILL);
}

TEST_F(GpsfakeTest, GoesOnWhenGpsdComesBack) {
  const Child gps = StartGps();
  const auto rows = [](const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
  };
  std::string out = ReadUntil(
      gps.out, [&](const std::string& text) { return rows(text) > 3; }, 30s);
  ASSERT_GT(rows(out), 3) << out;
  Stop(gpsfake_);
  std::string err = ReadUntil(
      gps.err, [](const std::string& text) { return text.find("connecting again") != text.npos; },
      10s);
  EXPECT_NE(err.find("skerrit-gps: gpsd at 127.0.0.1:" + std::to_string(port_)), err.npos) << err;
  // Rows written before gpsd went, and no more until it is back.
  out += ReadUntil(
      gps.out, [](const std::string&) { return false; }, 200ms);
  const auto before = rows(out);
  gpsfake_ = StartGpsfake(port_);
  ASSERT_GE(gpsfake_.pid, 0) << "gpsfake did not start gpsd again on port " << port_;
  out += ReadUntil(
      gps.out, [&](const std::string& text) { return rows(out + text) > before + 3; }, 30s);
  EXPECT_GT(rows(out), before + 3) << out;
  err += ReadUntil(
      gps.err, [](const std::string& text) { return text.find("again\n") != text.npos; }, 1s);
  EXPECT_NE(err.find("answers again"), err.npos) << err;
  kill(gps.pid, SIGTERM);
  EXPECT_EQ(Wait(gps, 5s), 0);
  close(gps.out);
  close(gps.err);
}

// A port where nothing listens, and one where a socket listens and never
// says a word (the kernel accepts the connection for it).
TEST(GpsWithoutGpsd, ExitsTwoWithOneLine) {
  const int mute = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(mute, reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(listen(mute, 4), 0);
  getsockname(mute, reinterpret_cast<sockaddr*>(&address), &size);
  struct Case {
    int port;
    const char* why;
  };
  const Case cases[] = {{FreePort(), "Connection refused"},
                        {ntohs(address.sin_port), "no answer in 3 s"}};
  for (const Case& c : cases) {
    const Child gps = Start(
        {SKERRIT_GPS, "--gps", "127.0.0.1:" + std::to_string(c.port), "--chain", "7B"}, false);
    EXPECT_EQ(Wait(gps, 10s), 2) << c.why;
    const std::string err = ReadUntil(
        gps.err, [](const std::string&) { return false; }, 1s);
    EXPECT_EQ(err,
              "skerrit-gps: no gpsd at 127.0.0.1:" + std::to_string(c.port) + ": " + c.why + "\n");
    const std::string out = ReadUntil(
        gps.out, [](const std::string&) { return false; }, 100ms);
    EXPECT_EQ(out, "") << "nothing written without gpsd";
    close(gps.out);
    close(gps.err);
  }
  close(mute);
}

}  // namespace
