#include "gpslog/gpslog_run.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

#include "gps/gpsd_client.h"
#include "gpslog/gps_row.h"

namespace skerrit::gpslog {
namespace {

// The end of the pair of sockets that a signal is written into, so that the
// event loop hears of it; -1 outside a run.
int signalWriter = -1;

extern "C" void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalWriter, &byte, 1);
  errno = saved;
}

// Writes `text` to standard output at once; false when that failed, with
// errno saying why.
bool WriteOut(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         std::fflush(stdout) == 0;
}

}  // namespace

int RunGpsLog(const GpsLogRun& run, int argc, char** argv) {
  // A closed pipe is an EPIPE from the write, not a death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    std::fprintf(stderr, "skerrit-gps: %s\n", std::strerror(errno));
    return kUsageOrGpsdError;
  }
  signalWriter = pair[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  QCoreApplication app(argc, argv);
  QSocketNotifier signalled(pair[0], QSocketNotifier::Read);
  QObject::connect(&signalled, &QSocketNotifier::activated, &app,
                   [] { QCoreApplication::exit(kEnded); });

  const std::string where = gps::GpsdAddressText(run.address);
  gps::GpsdClient client(run.address);
  bool answered = false;
  QObject::connect(
      &client, &gps::GpsdClient::reportReceived, &app, [&](const gps::GpsReport& report) {
        if (!WriteOut(GpsCsvRow(report, run.chain))) {
          if (errno != EPIPE)
            std::fprintf(stderr, "skerrit-gps: standard output: %s\n", std::strerror(errno));
          QCoreApplication::exit(errno == EPIPE ? kEnded : kUsageOrGpsdError);
        }
      });
  QObject::connect(&client, &gps::GpsdClient::linkChanged, &app, [&](gps::GpsLink link) {
    switch (link) {
      case gps::GpsLink::NotAnswering:
        if (!answered) {
          std::fprintf(stderr, "skerrit-gps: no gpsd at %s: %s\n", where.c_str(),
                       client.Problem().toStdString().c_str());
          QCoreApplication::exit(kUsageOrGpsdError);
          return;
        }
        std::fprintf(stderr, "skerrit-gps: gpsd at %s: %s; connecting again\n", where.c_str(),
                     client.Problem().toStdString().c_str());
        break;
      case gps::GpsLink::Waiting:
        if (answered) {
          std::fprintf(stderr, "skerrit-gps: gpsd at %s answers again\n", where.c_str());
        } else if (!WriteOut(GpsCsvHeader())) {
          // The header once gpsd has answered: without gpsd nothing is written.
          QCoreApplication::exit(errno == EPIPE ? kEnded : kUsageOrGpsdError);
        }
        answered = true;
        break;
      case gps::GpsLink::Silent:
        std::fprintf(stderr, "skerrit-gps: no report from gpsd in %d s\n", kGpsSilenceSeconds);
        break;
      case gps::GpsLink::Connecting:
      case gps::GpsLink::Reporting:
        break;
    }
  });
  client.Start();
  const int status = QCoreApplication::exec();
  signalWriter = -1;
  ::close(pair[0]);
  ::close(pair[1]);
  return status;
}

}  // namespace skerrit::gpslog
