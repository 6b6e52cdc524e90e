#include "ui/dialog/gps_follow.h"

namespace skerrit {
namespace {

constexpr std::int64_t kMsPerSecond = 1000;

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
  // The receiver's clock, free of the jitter of when a report is read, where
  // it goes forward; else the steady clock.
  const bool receiverTime =
      report.timeUtcMs && shown_->timeUtcMs && *report.timeUtcMs > *shown_->timeUtcMs;
  const std::int64_t since =
      receiverTime ? *report.timeUtcMs - *shown_->timeUtcMs : nowMs - shownAt_;
  if (since >= kGpsShownEveryMs)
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
