#include "ui/dialog/gps_follow.h"

namespace skerrit {
namespace {

// A receiver's times read as seconds since 1970 carry about a microsecond of
// rounding: reports a fifth of a second apart count as that, seconds.
constexpr double kTimeRounding = 1e-3;

}  // namespace

bool HasFix(const GpsSample& sample) {
  return sample.mode != GpsFixMode::None && sample.latDegrees && sample.lonDegrees;
}

void GpsFollow::Start(double now) {
  shown_.reset();
  waiting_.reset();
  lastReportAt_.reset();
  shownAt_ = now;
  link_ = GpsLink::Connecting;
}

std::optional<GpsSample> GpsFollow::Report(const GpsSample& sample, double now) {
  lastReportAt_ = now;
  link_ = GpsLink::Answering;
  if (!shown_ || HasFix(sample) != HasFix(*shown_))
    return Show(sample, now);
  // The receiver's clock, free of the jitter of when a report is read, where it
  // goes forward; else the steady clock.
  const bool receiverTime =
      sample.utcSeconds && shown_->utcSeconds && *sample.utcSeconds > *shown_->utcSeconds;
  const double since = receiverTime ? *sample.utcSeconds - *shown_->utcSeconds : now - shownAt_;
  if (since >= kGpsShownEverySeconds - (receiverTime ? kTimeRounding : 0.0))
    return Show(sample, now);
  if (!waiting_)
    waitingSince_ = now;
  waiting_ = sample;
  return std::nullopt;
}

std::optional<GpsSample> GpsFollow::Due(double now) {
  if (!waiting_ || now - waitingSince_ < kGpsShownEverySeconds ||
      now - shownAt_ < kGpsShownEverySeconds)
    return std::nullopt;
  return Show(*waiting_, now);
}

std::optional<GpsSample> GpsFollow::Show(const GpsSample& sample, double now) {
  shown_ = sample;
  shownAt_ = now;
  waiting_.reset();
  return shown_;
}

GpsState GpsFollow::State(double now) const {
  if (link_ == GpsLink::NotAnswering)
    return GpsState::NotAnswering;
  if (!lastReportAt_)
    return GpsState::Connecting;
  if (now - *lastReportAt_ >= kGpsSilenceSeconds)
    return GpsState::Silent;
  return shown_ && HasFix(*shown_) ? GpsState::Current : GpsState::NoFix;
}

}  // namespace skerrit
