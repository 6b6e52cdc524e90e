// The costs of following the GPS, each on the GUI thread once a report is
// read: BM_ShownReport, a report shown by the dialog's controller (the boat's
// position on the chains' datum, its readings, best pair and ellipse as for a
// typed position, the way to a target, the status line); BM_BoatLayer, the
// boat, a full track of the last hour (kTrackMostPoints points, a boat at 6
// m/s zigzagging through the view) and the target painted over a 1600 × 1000
// chart of a 40 km view, into an image. bench/gps/plotter_measure.sh times
// the whole way from gpsd's socket to the paint in the real window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <string>

#include "gps/gps_report.h"
#include "ui/chart/boat_track.h"
#include "ui/dialog/dialog_binding.h"
#include "ui/dialog/fix_dialog.h"
#include "ui/map/map_view.h"
#include "ui/widgets/boat_painter.h"

namespace skerrit {
namespace {

// A window that shows nothing: the controller's own work alone.
class NoWindow : public DialogBinding {
 public:
  bool ReadFields(CFixDlg&) override { return true; }
  void ShowFields(const CFixDlg&) override {}
  void Warn(std::string_view) override {}
  bool Ask(std::string_view) override { return false; }
  void Focus(ControlId) override {}
  void EnableWgs84(bool) override {}
};

gps::GpsReport FixAt(double lat, double lon, std::int64_t utcMs) {
  gps::GpsReport report;
  report.timeUtcMs = utcMs;
  report.mode = gps::FixMode::ThreeD;
  report.latDegrees = lat;
  report.lonDegrees = lon;
  report.courseDegrees = 60.0;
  report.speedMps = 6.0;
  report.satellitesUsed = 9;
  report.hdop = 0.9;
  return report;
}

void BM_ShownReport(benchmark::State& state) {
  NoWindow window;
  CFixDlg dialog(window);
  dialog.OnFollowGps(true, 0);
  dialog.OnSailTo(CFixDlg::SailTarget{"fixet", {57.0 * 60, 11.2 * 60}});
  std::int64_t ms = 0;
  for (auto _ : state) {
    // A fifth of a second apart: each is shown.
    ms += kGpsShownEveryMs;
    const double run = static_cast<double>(ms % 600'000) * 6e-3;  // metres
    dialog.OnGpsReport(FixAt(56.9 + run / 111120.0, 11.0 + run / 111120.0, ms), ms);
    benchmark::DoNotOptimize(dialog.m_red);
  }
}
BENCHMARK(BM_ShownReport);

void BM_BoatLayer(benchmark::State& state) {
  const GeoPosition centre{56.95 * 60, 11.1 * 60};
  const MapView view = ViewAround(centre, 40000.0, 1600, 1000);
  BoatTrack track;
  for (std::int64_t s = 0; s < kTrackSpanMs / 1000; ++s) {
    // 6 m/s, turning every ten minutes, inside the view.
    const double leg = static_cast<double>(s % 600) * 6.0 / 1852.0;  // minutes of arc
    const double across = static_cast<double>(s / 600) * 2.0;
    track.Add({centre.latMinutes - 5.0 + across, centre.lonMinutes - 8.0 + leg * 1.7}, s * 1000);
  }
  BoatLayer layer;
  layer.boat = BoatOnChart{track.Points().back().position, 60.0, true};
  layer.track = &track;
  layer.target = GeoPosition{centre.latMinutes + 3.0, centre.lonMinutes + 4.0};
  QImage image(view.width, view.height, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    PaintBoatLayer(painter, view, layer);
  }
  state.counters["points"] = static_cast<double>(track.Points().size());
}
BENCHMARK(BM_BoatLayer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skerrit

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
