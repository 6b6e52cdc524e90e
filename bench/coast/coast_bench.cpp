// The coast of each GSHHS file installed: reading it for the whole area of
// positions (once a run, when the picture first needs it), and what it adds
// to the picture at 1600 x 1000 pixels: a new view, which builds the coast's
// paths anew, and a repaint of the same view, of 40 km and of 300 km about
// the README's fix. The same without a coast is the floor ("none").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/units.h"
#include "ui/map/coast_module.h"
#include "ui/map/coastline.h"
#include "ui/map/map_view.h"
#include "ui/widgets/lattice_picture.h"

#include "../readme_fix.h"

namespace skerrit {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
const char* const kResolutions[] = {"c", "l", "i", "h", "f"};

std::string PathOf(const char* resolution) {
  return (std::filesystem::path(kInstalledCoastFolder) /
          (std::string("binned_GSHHS_") + resolution + ".nc"))
      .string();
}

// The area InstalledCoast reads: the area of positions and 5 degrees around.
LatticeRegion ReadArea() {
  constexpr double kMarginMinutes = 5.0 * kMinutesPerDegree;
  return {kLowestLatitudeMinutes - kMarginMinutes, kLowestLongitudeMinutes - kMarginMinutes,
          kHighestLatitudeMinutes + kMarginMinutes, kHighestLongitudeMinutes + kMarginMinutes};
}

std::optional<SkerritReadCoastFunction> Reader() {
  static const std::optional<SkerritReadCoastFunction> reader =
      OpenCoastReader(CoastModuleOfThisProgram());
  return reader;
}

// Each file read once for the picture's benchmarks.
const Coastline* CoastOf(const char* resolution) {
  static std::map<std::string, std::optional<Coastline>> coasts;
  auto [at, added] = coasts.try_emplace(resolution);
  if (added && Reader())
    at->second = Coastline::Load(*Reader(), PathOf(resolution), ReadArea());
  return at->second ? &*at->second : nullptr;
}

void ReadCoast(benchmark::State& state, const char* resolution) {
  for (auto _ : state) {
    std::optional<Coastline> coast = Coastline::Load(*Reader(), PathOf(resolution), ReadArea());
    benchmark::DoNotOptimize(coast);
  }
}

// A new view each time: two views of the same side in turn, far enough
// apart that the lines and the coast are made anew.
void NewView(benchmark::State& state, const Coastline* coast, double side_metres) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  LatticePicture picture(coast);
  picture.SetSubject(Vrag());
  const MapView views[2] = {ViewAround(Vrag().centre, side_metres, kWidth, kHeight),
                            ViewAround(Vrag().centre, side_metres * 1.25, kWidth, kHeight)};
  int n = 0;
  for (auto _ : state) {
    QPainter painter(&image);
    picture.Paint(painter, views[n++ % 2], QApplication::font());
  }
}

void Repaint(benchmark::State& state, const Coastline* coast, double side_metres) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  LatticePicture picture(coast);
  picture.SetSubject(Vrag());
  const MapView view = ViewAround(Vrag().centre, side_metres, kWidth, kHeight);
  for (auto _ : state) {
    QPainter painter(&image);
    picture.Paint(painter, view, QApplication::font());
  }
}

void RegisterAll() {
  if (!Reader())
    return;
  for (const char* resolution : kResolutions) {
    if (!std::filesystem::exists(PathOf(resolution)))
      continue;
    benchmark::RegisterBenchmark((std::string("BM_ReadCoast/") + resolution).c_str(), ReadCoast,
                                 resolution)
        ->Unit(benchmark::kMillisecond);
  }
  std::vector<std::pair<std::string, const Coastline*>> coasts = {{"none", nullptr}};
  for (const char* resolution : kResolutions) {
    if (const Coastline* coast = CoastOf(resolution))
      coasts.emplace_back(resolution, coast);
  }
  for (const double side : {40000.0, 300000.0}) {
    const std::string km = std::to_string(static_cast<int>(side / 1000.0)) + "km";
    for (const auto& [name, coast] : coasts) {
      benchmark::RegisterBenchmark(("BM_NewView/" + km + "/" + name).c_str(), NewView, coast, side)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("BM_Repaint/" + km + "/" + name).c_str(), Repaint, coast, side)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace
}  // namespace skerrit

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  skerrit::RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
