// The dialog following a GPS with "Decca-gitter" open at 1600 × 1000 pixels,
// on a real display (Xvfb), for the measure of bench/gps/plotter_measure.sh:
// how long from a report read off gpsd's socket to its readings painted in
// the dialog and its boat on the chart, and the program's CPU time while
// reports come in.
//
//   skerrit_gps_plotter HOST:PORT SECONDS
//
// After a warm-up of kWarmUpSeconds it measures for SECONDS and prints the
// reports shown, the latency's median, 95th percentile and largest, from the
// socket's readiness to the end of the later of the two paints (the reading
// field's and the chart's), and the process's CPU (all its threads) as a
// share of one core.
#include <sys/resource.h>

#include <QAbstractSocket>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ui/map/coastline.h"
#include "ui/widgets/fix_app.h"
#include "ui/widgets/fix_dialog_window.h"
#include "ui/widgets/lattice_window.h"

namespace {

constexpr int kWarmUpSeconds = 3;
constexpr int kChartWidth = 1600;
constexpr int kChartHeight = 1000;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Watches the GPS's socket and the two paints; a paint is timed to its end
// by sending the event on from inside the filter.
class LatencyWatch : public QObject {
 public:
  LatencyWatch(QWidget* reading, QWidget* canvas) : reading_(reading), canvas_(canvas) {
    clock_.start();
  }
  bool measuring = false;
  std::vector<double> latenciesMs;
  int readingPaints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::SockAct && FromGps(watched)) {
      readAt_ = clock_.nsecsElapsed();
    } else if (event->type() == QEvent::Paint && !inPaint_ &&
               (watched == reading_ || watched == canvas_)) {
      inPaint_ = true;
      QApplication::sendEvent(watched, event);
      inPaint_ = false;
      Painted(watched);
      return true;
    }
    return false;
  }

 private:
  // The client's socket is the program's only TCP socket.
  static bool FromGps(QObject* object) {
    for (; object != nullptr; object = object->parent())
      if (qobject_cast<QAbstractSocket*>(object) != nullptr)
        return true;
    return false;
  }
  // The reading shown and the boat drawn both new: one report painted.
  void Painted(QObject* watched) {
    const auto* edit = static_cast<QLineEdit*>(reading_);
    if (watched == reading_ && edit->text() != lastReading_) {
      lastReading_ = edit->text();
      readingDone_ = clock_.nsecsElapsed();
      ++readingPaints;
    }
    if (watched == canvas_)
      canvasDone_ = clock_.nsecsElapsed();
    if (readingDone_ > readAt_ && canvasDone_ > readAt_ && readAt_ > taken_) {
      taken_ = readAt_;
      if (measuring)
        latenciesMs.push_back(static_cast<double>(std::max(readingDone_, canvasDone_) - readAt_) *
                              1e-6);
    }
  }

  QWidget* reading_;
  QWidget* canvas_;
  QElapsedTimer clock_;
  QString lastReading_;
  qint64 readAt_ = 0, readingDone_ = 0, canvasDone_ = 0, taken_ = 0;
  bool inPaint_ = false;
};

double Percentile(std::vector<double> values, double share) {
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s HOST:PORT SECONDS\n", argv[0]);
    return 2;
  }
  skerrit::CFixApp app(argc, argv);
  skerrit::InstalledCoast(skerrit::FindCoastModule(SKERRIT_BUILT_DIALOG));
  skerrit::FixDialogWindow window;
  window.move(0, 0);
  window.show();
  qobject_cast<QPushButton*>(window.Control(skerrit::ControlId::Lattice))->click();
  skerrit::LatticeWindow* chart = window.Lattice();
  chart->resize(kChartWidth, kChartHeight);
  window.SetGpsAddress(QString::fromLocal8Bit(argv[1]));
  window.FollowGps(true);

  LatencyWatch watch(window.Control(skerrit::ControlId::Red), chart->Canvas());
  app.installEventFilter(&watch);
  const int seconds = std::atoi(argv[2]);
  double cpuAtStart = 0.0;
  QElapsedTimer wall;
  QTimer::singleShot(kWarmUpSeconds * 1000, &app, [&] {
    watch.measuring = true;
    cpuAtStart = CpuSeconds();
    wall.start();
  });
  QTimer::singleShot((kWarmUpSeconds + seconds) * 1000, &app, [&] {
    const double cpu = CpuSeconds() - cpuAtStart;
    const double elapsed = static_cast<double>(wall.elapsed()) * 1e-3;
    std::printf("chart %dx%d, %.0f s: %zu reports painted\n", chart->width(), chart->height(),
                elapsed, watch.latenciesMs.size());
    std::printf(
        "latency from the socket to both paints: median %.2f ms, 95th %.2f ms, largest "
        "%.2f ms\n",
        Percentile(watch.latenciesMs, 0.5), Percentile(watch.latenciesMs, 0.95),
        Percentile(watch.latenciesMs, 1.0));
    std::printf("CPU: %.2f s in %.1f s, %.2f %% of one core\n", cpu, elapsed,
                100.0 * cpu / elapsed);
    app.quit();
  });
  return app.exec();
}
