// Which of the GPS's reports the dialog shows, and when what it shows is no
// longer current. A report is shown at once when it is at least
// kGpsShownEverySeconds newer than the one shown (by the receiver's time, or
// by when it was read where the receiver gives none or its time goes back),
// else it waits and a newer one takes its place; one still waiting when that
// time has passed since it was read is shown then. A report that changes
// whether there is a fix is shown at once. What is shown goes stale after
// kGpsSilenceSeconds without a report, while gpsd does not answer, and
// without a fix.
//
// Times are seconds: `now` of a steady clock, a report's own UTC seconds
// since 1970; positions WGS84 degrees, north and east positive. Plain: the
// window's clock and socket are the caller's.
#pragma once

#include <optional>

namespace skerrit {

// The receiver's fix.
enum class GpsFixMode { None, TwoD, ThreeD };

// A report of the GPS as the dialog takes it.
struct GpsSample {
  std::optional<double> utcSeconds;  // the receiver's time of the fix, seconds since 1970
  GpsFixMode mode = GpsFixMode::None;
  // WGS84 degrees, latitude [-90, 90] north, longitude [-180, 180] east; both
  // or neither, and neither without a fix.
  std::optional<double> latDegrees, lonDegrees;
  std::optional<double> courseDegrees;         // over ground, degrees true [0, 360)
  std::optional<double> speedMetresPerSecond;  // over ground, at least 0
  std::optional<int> satellites;               // used in the fix
  std::optional<double> hdop;                  // horizontal dilution of precision
};

// Whether a report holds a position to show.
bool HasFix(const GpsSample& sample);

// How the connection to gpsd stands.
enum class GpsLink {
  Connecting,    // not yet answered since following began
  Answering,     // gpsd answers
  NotAnswering,  // lost or never answered: connecting again
};

// Why what the dialog shows of the GPS is current or not.
enum class GpsState {
  Current,       // a fix, shown
  Connecting,    // no report yet
  NoFix,         // the receiver has no fix
  Silent,        // no report in kGpsSilenceSeconds
  NotAnswering,  // gpsd does not answer; connecting again
};

// Reports shown at most this often, seconds.
inline constexpr double kGpsShownEverySeconds = 0.2;
// No report in this long: what is shown is stale, seconds.
inline constexpr double kGpsSilenceSeconds = 3.0;

class GpsFollow {
 public:
  // Following begins at `now`: nothing shown, connecting.
  void Start(double now);

  // A report read at `now`: the report to show now, or none while it waits.
  std::optional<GpsSample> Report(const GpsSample& sample, double now);
  // The report waiting, once its time has come at `now`; none otherwise.
  std::optional<GpsSample> Due(double now);

  void Link(GpsLink link) { link_ = link; }

  // The state of what is shown, at `now`.
  GpsState State(double now) const;
  // The last report shown; none before the first.
  const std::optional<GpsSample>& Shown() const { return shown_; }

 private:
  std::optional<GpsSample> Show(const GpsSample& sample, double now);

  std::optional<GpsSample> shown_;
  double shownAt_ = 0.0;  // when the report shown was read
  std::optional<GpsSample> waiting_;
  double waitingSince_ = 0.0;
  std::optional<double> lastReportAt_;
  GpsLink link_ = GpsLink::Connecting;
};

}  // namespace skerrit
