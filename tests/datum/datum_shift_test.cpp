#include "datum/datum_shift.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/geometry.h"
#include "engine/units.h"

namespace skerrit::datum {
namespace {

// A hundred-thousandth of a degree, about a metre.
constexpr double kDegreesTolerance = 1e-5;
// What a position may move going to WGS84 and back, metres.
constexpr double kRoundTripMetres = 0.001;

double MinutesToRadians(double minutes) {
  return minutes / 60.0 * kRadiansPerDegree;
}

double DegreesToRadians(double degrees) {
  return degrees * kRadiansPerDegree;
}

double MetresBetween(GeoPosition a, GeoPosition b) {
  return EllipsoidDistance(MinutesToRadians(a.latMinutes), MinutesToRadians(a.lonMinutes),
                           MinutesToRadians(b.latMinutes), MinutesToRadians(b.lonMinutes));
}

double MetresBetween(Wgs84Position a, Wgs84Position b) {
  return EllipsoidDistance(DegreesToRadians(a.latDegrees), DegreesToRadians(a.lonDegrees),
                           DegreesToRadians(b.latDegrees), DegreesToRadians(b.lonDegrees));
}

struct ShiftCase {
  GeoPosition chains;  // minutes of arc on the chains' datum
  double latDegrees;   // WGS84
  double lonDegrees;
};

TEST(DatumShift, FixedIsTheDialogsShiftOfTheTextsShown) {
  // The dialog shows 56:00.000 12:00.000 as 55:59.964 11:59.924 after "&WGS84".
  const std::vector<ShiftCase> cases = {
      {{3360.0, 720.0}, 3359.964 / 60.0, 719.924 / 60.0},
      // On the text with its thousandths: 56:09.0004 shows as 56:09.000.
      {{3369.0004, 613.0004}, 3368.964 / 60.0, 612.924 / 60.0},
  };
  for (const ShiftCase& c : cases) {
    const auto wgs84 = ToWgs84(c.chains, DatumShift::Fixed);
    ASSERT_TRUE(wgs84);
    EXPECT_DOUBLE_EQ(wgs84->latDegrees, c.latDegrees);
    EXPECT_DOUBLE_EQ(wgs84->lonDegrees, c.lonDegrees);
    const auto back = FromWgs84({c.latDegrees, c.lonDegrees}, DatumShift::Fixed);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->latMinutes, c.chains.latMinutes, 0.001);
    EXPECT_NEAR(back->lonMinutes, c.chains.lonMinutes, 0.001);
  }
}

TEST(DatumShift, ProjTakesEachPositionsOwnTransformationBothWays) {
  ASSERT_TRUE(PrepareDatumShift(DatumShift::Proj));
  // From PROJ 9.1.1 (Debian 12), EPSG:4230 to EPSG:4326 with no grids and no
  // network: the operations "ED50 to WGS 84 (25)" (Denmark), "(7)" (Norway
  // offshore and north), "(17)" (Italy) and "(1)" (western Europe) are picked
  // by position. Each differs from the fixed shift by metres to tens of metres.
  const std::vector<ShiftCase> cases = {
      {{56.0 * 60.0, 12.0 * 60.0}, 55.9994072, 11.9987873},
      {{60.0 * 60.0, 5.0 * 60.0}, 59.9994881, 4.9984399},
      {{45.0 * 60.0, 10.0 * 60.0}, 44.9990669, 9.9989735},
      {{68.0 * 60.0, 15.0 * 60.0}, 67.9999295, 14.9983443},
      // Just east of 8 E, where "(25)" ends: the WGS84 position lies west of
      // it, and PROJ's own inverse takes "(2)" there, 2 m from the start.
      {{54.6 * 60.0, 480.042}, 54.5993128, 7.9994318},
  };
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.chains.latMinutes);
    const auto wgs84 = ToWgs84(c.chains, DatumShift::Proj);
    ASSERT_TRUE(wgs84);
    EXPECT_NEAR(wgs84->latDegrees, c.latDegrees, kDegreesTolerance);
    EXPECT_NEAR(wgs84->lonDegrees, c.lonDegrees, kDegreesTolerance);
    const auto back = FromWgs84(*wgs84, DatumShift::Proj);
    ASSERT_TRUE(back);
    EXPECT_LT(MetresBetween(*back, c.chains), kRoundTripMetres);
  }
}

// Every position of the chains' coverage goes to WGS84 and back to within a
// millimetre. The grid is off the whole degrees, where the operations' areas
// meet, by a few hundred metres at most, so that it crosses those borders.
TEST(DatumShift, ProjGoesBackToWithinAMillimetre) {
  ASSERT_TRUE(PrepareDatumShift(DatumShift::Proj));
  double worst = 0.0;
  for (double lat = 51 * 60.0 + 0.137; lat <= 61 * 60.0; lat += 10.0) {
    for (double lon = 3 * 60.0 + 0.042; lon <= 20 * 60.0; lon += 10.0) {
      const GeoPosition at{lat, lon};
      const auto wgs84 = ToWgs84(at, DatumShift::Proj);
      ASSERT_TRUE(wgs84);
      const auto back = FromWgs84(*wgs84, DatumShift::Proj);
      ASSERT_TRUE(back);
      worst = std::max(worst, MetresBetween(*back, at));
    }
  }
  EXPECT_LT(worst, kRoundTripMetres);
}

// How far PROJ's shift puts a position from the fixed one, metres, as
// bench/datum/shift_difference measured it over the chains' coverage (51 to 61
// N, 3 to 20 E, every 5'): least, median and largest, and the largest around
// the stations (53 to 59 N, 5 to 18 E).
TEST(DatumShift, ProjLiesFromTheFixedShiftAsMeasured) {
  ASSERT_TRUE(PrepareDatumShift(DatumShift::Proj));
  struct DifferenceCase {
    GeoPosition at;  // minutes of arc on the chains' datum
    double metres;
  };
  const std::vector<DifferenceCase> cases = {
      {{56.0 * 60.0 + 20.0, 10.5 * 60.0}, 0.1},
      {{57.0 * 60.0 + 50.0, 16.75 * 60.0}, 15.8},
      {{59.0 * 60.0, 18.0 * 60.0}, 22.4},
      {{61.0 * 60.0, 20.0 * 60.0}, 32.3},
  };
  constexpr double kToleranceMetres = 0.05;  // the measurement's one decimal
  for (const DifferenceCase& c : cases) {
    SCOPED_TRACE(c.metres);
    const auto fixed = ToWgs84(c.at, DatumShift::Fixed);
    const auto proj = ToWgs84(c.at, DatumShift::Proj);
    ASSERT_TRUE(fixed && proj);
    EXPECT_NEAR(MetresBetween(*fixed, *proj), c.metres, kToleranceMetres);
  }
  // Nowhere in the coverage more than the largest.
  double largest = 0.0;
  for (double lat = 51 * 60.0; lat <= 61 * 60.0; lat += 30.0) {
    for (double lon = 3 * 60.0; lon <= 20 * 60.0; lon += 30.0) {
      const auto fixed = ToWgs84({lat, lon}, DatumShift::Fixed);
      const auto proj = ToWgs84({lat, lon}, DatumShift::Proj);
      ASSERT_TRUE(fixed && proj);
      largest = std::max(largest, MetresBetween(*fixed, *proj));
    }
  }
  EXPECT_LT(largest, 32.3 + kToleranceMetres);
}

// Accepts, and counts, the connections made to a port of this machine until
// it is destroyed.
class CountingListener {
 public:
  CountingListener() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(socket_, 4) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      pollfd waiting{socket_, POLLIN, 0};
      while (!stop_) {
        if (::poll(&waiting, 1, 20) > 0) {
          const int connection = ::accept(socket_, nullptr, nullptr);
          if (connection >= 0) {
            ++connections_;
            ::close(connection);  // an empty answer, so that a client gives up at once
          }
        }
      }
    });
  }
  ~CountingListener() {
    stop_ = true;
    if (thread_.joinable())
      thread_.join();
    if (socket_ >= 0)
      ::close(socket_);
  }
  CountingListener(const CountingListener&) = delete;
  CountingListener& operator=(const CountingListener&) = delete;

  int Port() const { return port_; }
  int Connections() const { return connections_; }

 private:
  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_ = false;
  std::atomic<int> connections_ = 0;
  std::thread thread_;
};

// With the network on, PROJ would take Spain's NTv2 grid for a position in
// Catalonia and fetch it from its content delivery network, here pointed at a
// port of this machine. The shift must stay off the network whatever the
// environment says, and give the Helmert shift "ED50 to WGS 84 (28)".
TEST(DatumShift, ProjNeverGoesToTheNetwork) {
  CountingListener listener;
  ASSERT_NE(listener.Port(), 0);
  const std::string endpoint = "http://127.0.0.1:" + std::to_string(listener.Port());
  ASSERT_EQ(::setenv("PROJ_NETWORK", "ON", 1), 0);
  ASSERT_EQ(::setenv("PROJ_NETWORK_ENDPOINT", endpoint.c_str(), 1), 0);
  // A thread of its own sets up its own PROJ context, after the environment.
  std::optional<Wgs84Position> wgs84;
  std::optional<GeoPosition> back;
  bool prepared = false;
  std::thread([&] {
    prepared = static_cast<bool>(PrepareDatumShift(DatumShift::Proj));
    wgs84 = ToWgs84({41.8 * 60.0, 2.5 * 60.0}, DatumShift::Proj);
    if (wgs84)
      back = FromWgs84(*wgs84, DatumShift::Proj);
  }).join();
  EXPECT_EQ(listener.Connections(), 0);
  ASSERT_TRUE(prepared);
  ASSERT_TRUE(wgs84);
  EXPECT_NEAR(wgs84->latDegrees, 41.7988864, kDegreesTolerance);
  EXPECT_NEAR(wgs84->lonDegrees, 2.4988521, kDegreesTolerance);
  EXPECT_TRUE(back);
}

}  // namespace
}  // namespace skerrit::datum
