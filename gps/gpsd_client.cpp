/*
 * Runs the link to gpsd through socket and timer callbacks in the event loop. Connect opens the
 * socket and starts the answer timer; OnReadable cuts the bytes into lines, and TakeLine turns
 * them into link states, reports and sky views. Errors, closed connections and missing answers
 * meet in OnLost, whose retry timer leads back to Connect. The flags running_ and closing_ keep
 * the client's own aborts from counting as losses.
 */
#include "gps/gpsd_client.h"

#include <algorithm>
#include <array>

#include "gps/gpsd_message.h"

namespace skerrit::gps {
namespace {

// gpsd's reports in JSON, each on a line of its own.
constexpr char kWatch[] = "?WATCH={\"enable\":true,\"json\":true};\n";
// Asks gpsd for a word in a silence: a gpsd alive answers at once, with
// or without a receiver.
constexpr char kPoll[] = "?POLL;\n";
constexpr qint64 kReadPiece = 16 * 1024;

}  // namespace

GpsdClient::GpsdClient(GpsdAddress address, GpsdTimings timings, QObject* parent)
    : QObject(parent),
      address_(std::move(address)),
      timings_(timings),
      nextRetry_(timings.firstRetry) {
  socket_.setReadBufferSize(kSocketBufferBytes);
  for (QTimer* timer : {&silence_, &answer_, &retry_})
    timer->setSingleShot(true);
  line_.reserve(kLongestGpsdLine);
  connect(&socket_, &QTcpSocket::connected, this, &GpsdClient::OnConnected);
  connect(&socket_, &QTcpSocket::readyRead, this, &GpsdClient::OnReadable);
  connect(&socket_, &QTcpSocket::errorOccurred, this,
          [this](QAbstractSocket::SocketError) { OnLost(socket_.errorString()); });
  connect(&socket_, &QTcpSocket::disconnected, this,
          [this] { OnLost(QStringLiteral("gpsd closed the connection")); });
  connect(&silence_, &QTimer::timeout, this, &GpsdClient::OnSilence);
  connect(&answer_, &QTimer::timeout, this, [this] {
    OnLost(QStringLiteral("no answer in %1 s")
               .arg(std::chrono::duration<double>(timings_.answer).count()));
  });
  connect(&retry_, &QTimer::timeout, this, &GpsdClient::Connect);
}

GpsdClient::~GpsdClient() {
  running_ = false;
  // The signals are cut before the abort, which would otherwise emit disconnected and reach a
  // client being destroyed.
  socket_.disconnect(this);
  socket_.abort();
}

void GpsdClient::Start() {
  running_ = true;
  refusedLines_ = 0;
  nextRetry_ = timings_.firstRetry;
  Connect();
}

void GpsdClient::Stop() {
  running_ = false;
  for (QTimer* timer : {&silence_, &answer_, &retry_})
    timer->stop();
  Close();
  SetLink(GpsLink::Connecting);
}

void GpsdClient::Close() {
  // The abort can emit disconnected before it returns; while closing_ is set, OnLost ignores that.
  closing_ = true;
  socket_.abort();
  closing_ = false;
}

void GpsdClient::Connect() {
  if (!running_)
    return;
  Close();
  // Half a line left from the old connection must not be joined to the first bytes of the new one.
  line_.clear();
  skippingLine_ = false;
  SetLink(GpsLink::Connecting);
  socket_.connectToHost(QString::fromStdString(address_.host), address_.port);
  // This one wait covers both making the connection and the first line after it.
  answer_.start(timings_.answer);
}

void GpsdClient::OnConnected() {
  socket_.write(kWatch, sizeof kWatch - 1);
}

void GpsdClient::OnSilence() {
  SetLink(GpsLink::Silent);
  socket_.write(kPoll, sizeof kPoll - 1);
  answer_.start(timings_.answer);
}

void GpsdClient::OnLost(const QString& why) {
  // One failure can be signalled twice, as an error and as a disconnect. The running retry timer
  // makes the second call do nothing, so the wait doubles only once.
  if (!running_ || closing_ || retry_.isActive())
    return;
  problem_ = why;
  silence_.stop();
  answer_.stop();
  Close();
  // With the default timings the waits run 500, 1000, 2000, 4000, 8000 and again 8000 ms, until a
  // line arrives on a new connection.
  retry_.start(nextRetry_);
  nextRetry_ = std::min(nextRetry_ * 2, timings_.longestRetry);
  SetLink(GpsLink::NotAnswering);
}

void GpsdClient::OnReadable() {
  std::array<char, kReadPiece> piece{};
  // Both are tested on each turn because a slot called from TakeLine may stop the client.
  while (running_ && socket_.state() == QAbstractSocket::ConnectedState) {
    const qint64 read = socket_.read(piece.data(), kReadPiece);
    if (read <= 0)
      break;
    std::string_view bytes(piece.data(), static_cast<std::size_t>(read));
    while (!bytes.empty() && running_) {
      const auto end = bytes.find('\n');
      const std::string_view part = bytes.substr(0, end);
      // The length is tested before the append, so line_ never outgrows the limit. The line counts
      // as refused once, and its other pieces are dropped up to the newline.
      if (!skippingLine_ && line_.size() + part.size() > kLongestGpsdLine) {
        skippingLine_ = true;
        line_.clear();
        ++refusedLines_;
      }
      if (!skippingLine_)
        line_.append(part);
      if (end == std::string_view::npos)
        break;
      if (!skippingLine_)
        TakeLine(line_);
      line_.clear();
      skippingLine_ = false;
      bytes.remove_prefix(end + 1);
    }
  }
}

void GpsdClient::TakeLine(std::string_view line) {
  if (line.empty() || line == "\r")
    return;
  // This comes before the parse, so even a line that is then refused counts as an answer.
  if (answer_.isActive()) {
    answer_.stop();
    if (link_ == GpsLink::Connecting) {
      // gpsd has answered: the link holds, the next failure waits the least.
      nextRetry_ = timings_.firstRetry;
      problem_.clear();
      SetLink(GpsLink::Waiting);
    }
    // Silent or not, gpsd is alive: asked again after the next silence.
    silence_.start(timings_.silence);
  }
  GpsdMessage message = ParseGpsdLine(line);
  switch (message.kind) {
    case GpsdMessageKind::Position: {
      // The report is stored before the signals go out, so a slot that asks for LatestReport finds
      // this one.
      latest_ = WithSky(message.report, sky_);
      silence_.start(timings_.silence);
      SetLink(GpsLink::Reporting);
      const GpsReport report = *latest_;
      emit reportReceived(report);
      break;
    }
    case GpsdMessageKind::Sky:
      sky_ = message.report;
      break;
    case GpsdMessageKind::Error:
      problem_ = QString::fromStdString("gpsd: " + message.text);
      break;
    case GpsdMessageKind::Refused:
      ++refusedLines_;
      break;
    case GpsdMessageKind::Version:
    case GpsdMessageKind::Other:
      break;
  }
}

void GpsdClient::SetLink(GpsLink link) {
  if (link == link_)
    return;
  // Stored before the signal, so that Link() agrees with it inside a slot.
  link_ = link;
  emit linkChanged(link);
}

}  // namespace skerrit::gps
