// Time to paint the lattice picture of the fix "Vrag" on "7B" with the coast,
// at 800 x 650 pixels (a 40 km view) and at 1600 x 1000 pixels (40 km
// high) with 10,000 marks over the view, into an image.
//
// BM_FirstPaint, BM_Repaint, BM_DragStep and BM_WheelNotch paint the whole
// picture directly, as a printer or a saved image is painted: a new view,
// which computes its lines and coast; a repaint; a drag step inside the
// lines already computed; a wheel notch, which computes them anew.
//
// BM_Window... paint as the window does, through the picture's image
// (ui/widgets/picture_cache.h), each a frame on the GUI thread: a new view
// of the open picture (a fix 15 km off, at the same scale), the first view
// of a window, a wheel notch, a drag step and a repaint. A new view and a
// wheel notch show the old image, shifted or scaled, while the new one is
// rendered off the GUI thread: BM_WindowNotchToComplete is the time from a
// notch to its complete picture, that rendering and the frame after it.
//
// SKERRIT_PICTURE_COAST names another GSHHG file to read the coast from
// (/usr/share/gmt-gshhg/binned_GSHHS_h.nc), in place of the one the window
// reads.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QTransform>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ui/map/coast_module.h"
#include "ui/map/coastline.h"
#include "ui/map/map_view.h"
#include "ui/widgets/lattice_picture.h"
#include "ui/widgets/picture_cache.h"

namespace skerrit {
namespace {

constexpr double kViewSideMetres = 40000.0;

const Coastline* BenchCoast() {
  static const std::optional<Coastline> other = []() -> std::optional<Coastline> {
    const char* path = std::getenv("SKERRIT_PICTURE_COAST");
    if (path == nullptr || *path == '\0')
      return std::nullopt;
    const std::optional<SkerritReadCoastFunction> reader =
        OpenCoastReader(CoastModuleOfThisProgram());
    if (!reader)
      return std::nullopt;
    constexpr double kMarginMinutes = 5.0 * kMinutesPerDegree;
    return Coastline::Load(
        *reader, path,
        {kLowestLatitudeMinutes - kMarginMinutes, kLowestLongitudeMinutes - kMarginMinutes,
         kHighestLatitudeMinutes + kMarginMinutes, kHighestLongitudeMinutes + kMarginMinutes});
  }();
  return other ? &*other : InstalledCoast();
}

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

MapView View(const benchmark::State& state) {
  return ViewAround(Vrag().centre, kViewSideMetres, static_cast<int>(state.range(0)),
                    static_cast<int>(state.range(1)));
}

// Marks as a file of them would put them on the picture, in the simplest
// form a layer of marks has: a dot in its status's colour and its name.
// The names are laid out once, as a layer keeps them (QStaticText): laying
// out 10,000 texts anew takes some 100 ms a painting.
struct BenchMark {
  GeoPosition position;
  QStaticText name;
  bool ok = true;
};

std::vector<BenchMark> MarksOver(const MapView& view, int count) {
  const LatticeRegion region = VisibleRegion(view);
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> lat(region.southMinutes, region.northMinutes);
  std::uniform_real_distribution<double> lon(region.westMinutes, region.eastMinutes);
  std::vector<BenchMark> marks;
  for (int n = 0; n < count; ++n)
    marks.push_back({{lat(random), lon(random)},
                     QStaticText(QStringLiteral("Mærke %1").arg(n + 1)),
                     n % 7 != 0});
  return marks;
}

MapLayer MarksLayer(std::vector<BenchMark> marks, const QFont& font) {
  for (BenchMark& mark : marks) {
    mark.name.setTextFormat(Qt::PlainText);
    mark.name.prepare(QTransform(), font);
  }
  return [marks = std::move(marks), font](QPainter& painter, const MapView& view) {
    painter.save();
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor ok(20, 120, 40);
    const QColor check(200, 120, 0);
    for (const BenchMark& mark : marks) {
      const ScreenPoint at = ToScreen(view, mark.position);
      if (at.x < -50 || at.y < -20 || at.x > view.width + 5 || at.y > view.height + 20)
        continue;
      painter.setPen(Qt::NoPen);
      painter.setBrush(mark.ok ? ok : check);
      painter.drawEllipse(QPointF(at.x, at.y), 3.0, 3.0);
      painter.setPen(QColor(20, 20, 20));
      painter.drawStaticText(QPointF(at.x + 5, at.y - 8), mark.name);
    }
    painter.restore();
  };
}

MapLayer MarksOf(const benchmark::State& state) {
  if (state.range(2) == 0)
    return {};
  return MarksLayer(MarksOver(View(state), static_cast<int>(state.range(2))), QApplication::font());
}

QImage Target(const benchmark::State& state) {
  return QImage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                QImage::Format_RGB32);
}

// The whole picture painted directly, the marks over it.
void PaintDirectly(QImage& image, LatticePicture& picture, const MapView& view,
                   const MapLayer& marks) {
  QPainter painter(&image);
  picture.Paint(painter, view, QApplication::font());
  if (marks)
    marks(painter, view);
}

void BM_FirstPaint(benchmark::State& state) {
  QImage image = Target(state);
  const MapView view = View(state);
  const MapLayer marks = MarksOf(state);
  for (auto _ : state) {
    LatticePicture picture(BenchCoast());
    picture.SetSubject(Vrag());
    PaintDirectly(image, picture, view, marks);
  }
}

void BM_Repaint(benchmark::State& state) {
  QImage image = Target(state);
  const MapView view = View(state);
  const MapLayer marks = MarksOf(state);
  LatticePicture picture(BenchCoast());
  picture.SetSubject(Vrag());
  for (auto _ : state)
    PaintDirectly(image, picture, view, marks);
}

// Ten pixels east and back: inside the lines computed for the first view.
void BM_DragStep(benchmark::State& state) {
  QImage image = Target(state);
  const MapLayer marks = MarksOf(state);
  LatticePicture picture(BenchCoast());
  picture.SetSubject(Vrag());
  MapView view = View(state);
  double step = 10.0;
  for (auto _ : state) {
    view = Panned(view, step, 0.0);
    step = -step;
    PaintDirectly(image, picture, view, marks);
  }
}

// One notch in and one out in turn: each a new scale, so new lines.
void BM_WheelNotch(benchmark::State& state) {
  QImage image = Target(state);
  const MapLayer marks = MarksOf(state);
  LatticePicture picture(BenchCoast());
  picture.SetSubject(Vrag());
  MapView view = View(state);
  double factor = 1.25;
  for (auto _ : state) {
    view = ZoomedAbout(view, {view.width / 2.0, view.height / 2.0}, factor);
    factor = 1.0 / factor;
    PaintDirectly(image, picture, view, marks);
  }
}

// A window's picture of `view`, its image rendered and taken.
struct OpenWindow {
  OpenWindow(const benchmark::State& state, MapLayer marks)
      : cache(BenchCoast()), image(Target(state)) {
    cache.SetSubject(Vrag());
    cache.SetMapLayer(std::move(marks));
  }
  explicit OpenWindow(const benchmark::State& state) : OpenWindow(state, MarksOf(state)) {}
  void Paint(const MapView& view) {
    QPainter painter(&image);
    cache.Paint(painter, view, QApplication::font());
  }
  void Settle(const MapView& view) {
    Paint(view);
    cache.WaitForImage();
    Paint(view);
  }
  PictureCache cache;
  QImage image;
};

// A fix 15 km south-east, then back: the view moves there at its scale.
void BM_WindowNewView(benchmark::State& state) {
  OpenWindow window(state);
  MapView view = View(state);
  window.Settle(view);
  LatticeSubject subject = Vrag();
  const GeoPosition there{subject.centre.latMinutes - 6.0, subject.centre.lonMinutes + 8.0};
  bool away = true;
  for (auto _ : state) {
    subject.centre = away ? there : Vrag().centre;
    subject.fix = subject.centre;
    away = !away;
    window.cache.SetSubject(subject);
    view.centre = subject.centre;
    window.Paint(view);
    state.PauseTiming();
    window.cache.WaitForImage();
    window.Paint(view);
    state.ResumeTiming();
  }
}

// The first frame of a window, before any image is ready.
void BM_WindowFirstView(benchmark::State& state) {
  const MapView view = View(state);
  const MapLayer marks = MarksOf(state);
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<OpenWindow>(state, marks);
    state.ResumeTiming();
    window->Paint(view);
    state.PauseTiming();
    window->cache.WaitForImage();
    window.reset();
    state.ResumeTiming();
  }
}

void BM_WindowWheelNotch(benchmark::State& state) {
  OpenWindow window(state);
  MapView view = View(state);
  window.Settle(view);
  double factor = 1.25;
  for (auto _ : state) {
    view = ZoomedAbout(view, {view.width / 2.0, view.height / 2.0}, factor);
    factor = 1.0 / factor;
    window.Paint(view);
    state.PauseTiming();
    window.cache.WaitForImage();
    window.Paint(view);
    state.ResumeTiming();
  }
}

// From a notch to its complete picture: the stand-in frame, the rendering
// off the GUI thread and the frame of the new image.
void BM_WindowNotchToComplete(benchmark::State& state) {
  OpenWindow window(state);
  MapView view = View(state);
  window.Settle(view);
  double factor = 1.25;
  for (auto _ : state) {
    view = ZoomedAbout(view, {view.width / 2.0, view.height / 2.0}, factor);
    factor = 1.0 / factor;
    window.Settle(view);
  }
}

// Ten pixels east and back, as a drag's mouse moves do.
void BM_WindowDragStep(benchmark::State& state) {
  OpenWindow window(state);
  MapView view = View(state);
  window.Settle(view);
  double step = 10.0;
  for (auto _ : state) {
    view = Panned(view, step, 0.0);
    step = -step;
    window.Paint(view);
  }
}

void BM_WindowRepaint(benchmark::State& state) {
  OpenWindow window(state);
  const MapView view = View(state);
  window.Settle(view);
  for (auto _ : state)
    window.Paint(view);
}

// Width, height (pixels) and marks.
void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"w", "h", "marks"});
  bench->Args({800, 650, 0});
  bench->Args({1600, 1000, 0});
  bench->Args({1600, 1000, 10000});
  bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FirstPaint)->Apply(Sizes);
BENCHMARK(BM_Repaint)->Apply(Sizes);
BENCHMARK(BM_DragStep)->Apply(Sizes);
BENCHMARK(BM_WheelNotch)->Apply(Sizes);
// Each frame of these waits, untimed, for the image it asked for.
BENCHMARK(BM_WindowNewView)->Apply(Sizes)->Iterations(20);
BENCHMARK(BM_WindowFirstView)->Apply(Sizes)->Iterations(20);
BENCHMARK(BM_WindowWheelNotch)->Apply(Sizes)->Iterations(20);
BENCHMARK(BM_WindowNotchToComplete)->Apply(Sizes)->Iterations(20);
BENCHMARK(BM_WindowDragStep)->Apply(Sizes);
BENCHMARK(BM_WindowRepaint)->Apply(Sizes);

}  // namespace
}  // namespace skerrit

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  skerrit::BenchCoast();  // loaded once for the run, as the window does
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
