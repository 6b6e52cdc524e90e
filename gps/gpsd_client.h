// The program's connection to gpsd, in Qt's event loop: it connects to
// gpsd's address, asks for its reports in JSON (?WATCH), reads them line by
// line as they arrive without ever waiting, and says each position report
// and each change of the link. It notices a gpsd that accepts and never
// answers, and silence, in which it asks gpsd for a word (?POLL) and takes
// one that does not answer for gone; it connects again by itself, waiting
// longer after each failure (0.5 s doubling to 8 s). Reading is bounded: the socket holds
// at most kSocketBufferBytes unread and a line at most kLongestGpsdLine.
#pragma once

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <optional>
#include <string>

#include "gps/gps_link.h"
#include "gps/gps_report.h"
#include "gps/gpsd_address.h"

namespace skerrit::gps {

// The client's waits, milliseconds; tests shorten them.
struct GpsdTimings {
  // No position report this long after the last (or after gpsd answered):
  // the link is Silent.
  std::chrono::milliseconds silence{kGpsSilenceSeconds * 1000};
  // Connected, or asked in a silence, and not one line from gpsd this long:
  // NotAnswering.
  std::chrono::milliseconds answer{3000};
  // The first wait before connecting again, doubled after each failure up to
  // the longest.
  std::chrono::milliseconds firstRetry{500};
  std::chrono::milliseconds longestRetry{8000};
};

class GpsdClient : public QObject {
  Q_OBJECT

 public:
  // The most bytes the socket holds unread; beyond it the kernel holds them
  // back, and gpsd drops a client that does not keep up.
  static constexpr qint64 kSocketBufferBytes = 64 * 1024;

  explicit GpsdClient(GpsdAddress address, QObject* parent = nullptr)
      : GpsdClient(std::move(address), GpsdTimings{}, parent) {}
  GpsdClient(GpsdAddress address, GpsdTimings timings, QObject* parent = nullptr);
  // Closes the connection without a word: no signal comes from a client
  // being destroyed.
  ~GpsdClient() override;

  // Connects, and from then on connects again after each loss, until Stop.
  void Start();
  // Closes the connection and connects no more; the link is Connecting
  // again, the newest report kept.
  void Stop();

  const GpsdAddress& Address() const { return address_; }
  GpsLink Link() const { return link_; }
  // The newest position report with the newest sky view, kept over a loss
  // of the link (it is then no longer current: see Status).
  const std::optional<GpsReport>& LatestReport() const { return latest_; }
  // The GPS's state from the link and the newest report.
  GpsStatus Status() const { return GpsStatusOf(link_, latest_); }
  // Why the link is NotAnswering, in English ("Connection refused", "no
  // answer in 3 s"); gpsd's own ERROR is reported here too. Empty when none.
  const QString& Problem() const { return problem_; }
  // The lines refused since Start, as hostile or malformed.
  long RefusedLines() const { return refusedLines_; }

 signals:
  // Each position report (gpsd's TPV), with the newest sky view's satellites
  // and HDOP; with or without a fix. Emitted from the event loop.
  void reportReceived(const skerrit::gps::GpsReport& report);
  // Each change of Link().
  void linkChanged(skerrit::gps::GpsLink link);

 private:
  void Connect();
  void OnConnected();
  void OnReadable();
  void OnSilence();
  void OnLost(const QString& why);
  // Aborts the socket without taking its signals for a loss.
  void Close();
  void TakeLine(std::string_view line);
  void SetLink(GpsLink link);

  GpsdAddress address_;
  GpsdTimings timings_;
  QTcpSocket socket_;
  QTimer silence_, answer_, retry_;
  std::chrono::milliseconds nextRetry_;
  bool running_ = false;
  bool closing_ = false;
  GpsLink link_ = GpsLink::Connecting;
  std::optional<GpsReport> latest_;
  GpsReport sky_;
  QString problem_;
  long refusedLines_ = 0;
  // The line being read, and whether it grew too long and is being skipped
  // to its end.
  std::string line_;
  bool skippingLine_ = false;
};

}  // namespace skerrit::gps
