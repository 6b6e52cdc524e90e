// Which of the GPS's reports the dialog shows, and when what it shows is no
// longer current. A report is shown at once when kGpsShownEveryMs have passed
// since the one shown was read (or a little less for a report that the
// receiver's own time spaces that far, as reads jitter), else it waits and a
// newer one takes its place; one still waiting when that time has passed is
// shown then. A report that finds or loses the fix is shown at once. What is
// shown is stale without a fix, after kGpsSilenceSeconds without a report by
// the dialog's own clock (whatever the link says), and while gpsd does not
// answer.
//
// Times are milliseconds: `nowMs` of a steady clock, a report's own since
// 1970 UTC. Plain: the window's clock and socket are the caller's.
#pragma once

#include <cstdint>
#include <optional>

#include "gps/gps_link.h"
#include "gps/gps_report.h"
#include "text/gps_status_text.h"

namespace skerrit {

// Reports shown at most this often, milliseconds.
inline constexpr std::int64_t kGpsShownEveryMs = 200;

class GpsFollow {
 public:
  // Following begins at `nowMs`: nothing shown, connecting.
  void Start(std::int64_t nowMs);

  // A report read at `nowMs`: the report to show now, or none while it waits.
  std::optional<gps::GpsReport> Report(const gps::GpsReport& report, std::int64_t nowMs);
  // The report waiting, once its time has come at `nowMs`; none otherwise.
  std::optional<gps::GpsReport> Due(std::int64_t nowMs);

  // The link to gpsd as the client says it. A new attempt after gpsd did not
  // answer stays NotAnswering until gpsd answers.
  void Link(gps::GpsLink link);

  // The GPS's state at `nowMs`, by the report shown; never OutsideCoverage,
  // which only the chain's calculation tells.
  GpsStatus Status(std::int64_t nowMs) const;
  // The last report shown; none before the first.
  const std::optional<gps::GpsReport>& Shown() const { return shown_; }

 private:
  std::optional<gps::GpsReport> Show(const gps::GpsReport& report, std::int64_t nowMs);

  std::optional<gps::GpsReport> shown_;
  std::int64_t shownAt_ = 0;  // when the report shown was read
  std::optional<gps::GpsReport> waiting_;
  std::int64_t waitingSince_ = 0;
  std::optional<std::int64_t> lastReportAt_;
  gps::GpsLink link_ = gps::GpsLink::Connecting;
};

}  // namespace skerrit
