// Time to paint the lattice picture of the fix "Vrag" on "7B" with the coast,
// at 800 x 650 pixels (a 40 km view) and at 1600 x 1000 pixels (40 km
// high) without and with 10,000 and 100,000 marks of a file over the view,
// and with 100,000 known marks, into an image.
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
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/calibration.h"
#include "ui/chart/chart_mark.h"
#include "ui/map/coast_module.h"
#include "ui/map/coastline.h"
#include "ui/map/map_view.h"
#include "ui/widgets/lattice_picture.h"
#include "ui/widgets/picture_cache.h"

#include "readme_fix.h"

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

MapView View(const benchmark::State& state) {
  return ViewAround(Vrag().centre, kViewSideMetres, static_cast<int>(state.range(0)),
                    static_cast<int>(state.range(1)));
}

// Marks of a file over the view, as the picture draws them
// (ui/widgets/mark_painter.h): one in seven to be checked, each a fix with
// the 95 % ellipse of "Vrag", which the scale shows.
std::vector<ChartMark> MarksOver(const MapView& view, int count) {
  const LatticeRegion region = VisibleRegion(view);
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> lat(region.southMinutes, region.northMinutes);
  std::uniform_real_distribution<double> lon(region.westMinutes, region.eastMinutes);
  std::vector<ChartMark> marks;
  for (int n = 0; n < count; ++n) {
    ChartMark mark;
    mark.line = n + 2;
    mark.name = "Mærke " + std::to_string(n + 1);
    mark.status = n % 7 == 0 ? MarkStatus::Check : MarkStatus::Ok;
    mark.fix = true;
    mark.position = {lat(random), lon(random)};
    mark.ellipse = Vrag().ellipse;
    marks.push_back(std::move(mark));
  }
  return marks;
}

std::vector<ChartMark> MarksOf(const benchmark::State& state) {
  return MarksOver(View(state), static_cast<int>(state.range(2)));
}

// Known marks over the view, each named, as the correction's are drawn.
std::vector<KnownMark> KnownOf(const benchmark::State& state) {
  std::vector<KnownMark> known;
  for (ChartMark& mark : MarksOver(View(state), static_cast<int>(state.range(3))))
    known.push_back({Chain7B, mark.position, std::nullopt, std::nullopt, std::nullopt, mark.name});
  return known;
}

QImage Target(const benchmark::State& state) {
  return QImage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                QImage::Format_RGB32);
}

void PaintDirectly(QImage& image, LatticePicture& picture, const MapView& view) {
  QPainter painter(&image);
  picture.Paint(painter, view, QApplication::font());
}

void BM_FirstPaint(benchmark::State& state) {
  QImage image = Target(state);
  const MapView view = View(state);
  const std::vector<ChartMark> marks = MarksOf(state);
  const std::vector<KnownMark> known = KnownOf(state);
  for (auto _ : state) {
    LatticePicture picture(BenchCoast());
    picture.SetSubject(Vrag());
    picture.Marks().SetMarks(marks);
    picture.Marks().SetKnownMarks(known);
    PaintDirectly(image, picture, view);
  }
}

void BM_Repaint(benchmark::State& state) {
  QImage image = Target(state);
  const MapView view = View(state);
  LatticePicture picture(BenchCoast());
  picture.SetSubject(Vrag());
  picture.Marks().SetMarks(MarksOf(state));
  picture.Marks().SetKnownMarks(KnownOf(state));
  for (auto _ : state)
    PaintDirectly(image, picture, view);
}

// Ten pixels east and back: inside the lines computed for the first view.
void BM_DragStep(benchmark::State& state) {
  QImage image = Target(state);
  LatticePicture picture(BenchCoast());
  picture.SetSubject(Vrag());
  picture.Marks().SetMarks(MarksOf(state));
  picture.Marks().SetKnownMarks(KnownOf(state));
  MapView view = View(state);
  double step = 10.0;
  for (auto _ : state) {
    view = Panned(view, step, 0.0);
    step = -step;
    PaintDirectly(image, picture, view);
  }
}

// One notch in and one out in turn: each a new scale, so new lines.
void BM_WheelNotch(benchmark::State& state) {
  QImage image = Target(state);
  LatticePicture picture(BenchCoast());
  picture.SetSubject(Vrag());
  picture.Marks().SetMarks(MarksOf(state));
  picture.Marks().SetKnownMarks(KnownOf(state));
  MapView view = View(state);
  double factor = 1.25;
  for (auto _ : state) {
    view = ZoomedAbout(view, {view.width / 2.0, view.height / 2.0}, factor);
    factor = 1.0 / factor;
    PaintDirectly(image, picture, view);
  }
}

// A window's picture of `view`, its image rendered and taken.
struct OpenWindow {
  OpenWindow(const benchmark::State& state, std::vector<ChartMark> marks)
      : cache(BenchCoast()), image(Target(state)) {
    cache.SetSubject(Vrag());
    cache.Picture().Marks().SetMarks(std::move(marks));
    cache.Picture().Marks().SetKnownMarks(KnownOf(state));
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
  const std::vector<ChartMark> marks = MarksOf(state);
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

// Width, height (pixels), marks of a file and known marks.
void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"w", "h", "marks", "known"});
  bench->Args({800, 650, 0, 0});
  bench->Args({1600, 1000, 0, 0});
  bench->Args({1600, 1000, 10000, 0});
  bench->Args({1600, 1000, 100000, 0});
  bench->Args({1600, 1000, 0, 100000});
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
