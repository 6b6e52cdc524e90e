// Time to redraw the lattice picture of a 40 km view (800 x 650 pixels, the
// coast of the installed GSHHG data included) into an image, as the window
// paints it: the first paint of a view, which computes its lines and coast,
// a repaint of the same view, a drag step inside the lines already computed,
// and a wheel notch, which computes them anew.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "ui/map/coastline.h"
#include "ui/map/map_view.h"
#include "ui/widgets/lattice_picture.h"

namespace skerrit {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 650;

// The README's fix "Vrag" on "7B", with its ellipse (minutes of arc, metres).
LatticeSubject Vrag() {
  LatticeSubject subject;
  subject.chain = Chain7B;
  subject.centre = {55 * 60 + 40.0, 10 * 60 + 50.0};
  subject.fix = subject.centre;
  subject.approximate = GeoPosition{55 * 60 + 45.0, 10 * 60 + 45.0};
  subject.ellipse = ErrorEllipse{125.0, 52.0, 58.0, 58.0};
  return subject;
}

MapView View() {
  return ViewAround(Vrag().centre, 40000.0, kWidth, kHeight);
}

void BM_FirstPaint(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  const MapView view = View();
  for (auto _ : state) {
    LatticePicture picture(InstalledCoast());
    picture.SetSubject(Vrag());
    QPainter painter(&image);
    picture.Paint(painter, view, QApplication::font());
  }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

void BM_Repaint(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  const MapView view = View();
  LatticePicture picture(InstalledCoast());
  picture.SetSubject(Vrag());
  for (auto _ : state) {
    QPainter painter(&image);
    picture.Paint(painter, view, QApplication::font());
  }
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

// Ten pixels east and back: inside the lines computed for the first view.
void BM_DragStep(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  LatticePicture picture(InstalledCoast());
  picture.SetSubject(Vrag());
  MapView view = View();
  double step = 10.0;
  for (auto _ : state) {
    view = Panned(view, step, 0.0);
    step = -step;
    QPainter painter(&image);
    picture.Paint(painter, view, QApplication::font());
  }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

// One notch in and one out in turn: each a new scale, so new lines.
void BM_WheelNotch(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  LatticePicture picture(InstalledCoast());
  picture.SetSubject(Vrag());
  MapView view = View();
  double factor = 1.25;
  for (auto _ : state) {
    view = ZoomedAbout(view, {kWidth / 2.0, kHeight / 2.0}, factor);
    factor = 1.0 / factor;
    QPainter painter(&image);
    picture.Paint(painter, view, QApplication::font());
  }
}
BENCHMARK(BM_WheelNotch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skerrit

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  skerrit::InstalledCoast();  // loaded once for the run, as the window does
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
