#include "ui/dialog/gps_follow.h"

namespace skerrit {
namespace {

constexpr std::int64_t kMsPerSecond = 1000;
// How much earlier than its turn a report the receiver spaced may be read, milliseconds.
constexpr std::int64_t kReadJitterMs = 30;

}  // namespace

void GpsFollow::Start(std::int64_t nowMs) {
  shown_.reset();
  waiting_.reset();
  lastReportAt_.reset();
  shownAt_ = nowMs;
  link_ = gps::GpsLink::Connecting;
}

std::optional<gps::GpsReport> GpsFollow::Report(const gps::GpsReport& report, std::int64_t nowMs) {
  lastReportAt_ = nowMs;
  link_ = gps::GpsLink::Reporting;
  if (!shown_ || report.HasPosition() != shown_->HasPosition())
    return Show(report, nowMs);
  // Five a second by the steady clock; a report that the receiver spaced a
  // fifth of a second or more from the one shown may be read a little early,
  // as reads jitter.
  const bool receiverSpaced = report.timeUtcMs && shown_->timeUtcMs &&
                              *report.timeUtcMs - *shown_->timeUtcMs >= kGpsShownEveryMs;
  const std::int64_t since = nowMs - shownAt_;
  if (since >= kGpsShownEveryMs || (receiverSpaced && since >= kGpsShownEveryMs - kReadJitterMs))
    return Show(report, nowMs);
  if (!waiting_)
    waitingSince_ = nowMs;
  waiting_ = report;
  return std::nullopt;
}

void GpsFollow::Link(gps::GpsLink link) {
  if (link == gps::GpsLink::Connecting && link_ == gps::GpsLink::NotAnswering)
    return;
  link_ = link;
}

std::optional<gps::GpsReport> GpsFollow::Due(std::int64_t nowMs) {
  if (!waiting_ || nowMs - waitingSince_ < kGpsShownEveryMs || nowMs - shownAt_ < kGpsShownEveryMs)
    return std::nullopt;
  return Show(*waiting_, nowMs);
}

std::optional<gps::GpsReport> GpsFollow::Show(const gps::GpsReport& report, std::int64_t nowMs) {
  shown_ = report;
  shownAt_ = nowMs;
  waiting_.reset();
  return shown_;
}

GpsStatus GpsFollow::Status(std::int64_t nowMs) const {
  gps::GpsLink link = link_;
  if (link == gps::GpsLink::Reporting && lastReportAt_ &&
      nowMs - *lastReportAt_ >= kGpsSilenceSeconds * kMsPerSecond)
    link = gps::GpsLink::Silent;
  return gps::GpsStatusOf(link, shown_);
}

}  // namespace skerrit
