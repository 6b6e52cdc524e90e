// The user's marks on the lattice picture: a logbook of 10,000 rows on "7B"
// (half of them positions whose readings are asked for, half three readings
// with a rough position, one in a hundred of those with a purple reading ten
// lanes out), and one of two readings a row, converted for the chart on one
// thread and on all; and the paint of the first one's marks at 1600 x 1000
// pixels: the marks alone over a blank image, and the whole picture with
// them, the coast included, at the view that fits them all and at a view of
// 40 km among them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/calculation.h"
#include "marks/mark_file.h"
#include "text/angle_text.h"
#include "text/reading_text.h"
#include "ui/chart/mark_conversion.h"
#include "ui/chart/mark_summary.h"
#include "ui/map/coastline.h"
#include "ui/map/map_view.h"
#include "ui/widgets/lattice_picture.h"

namespace skerrit {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kSide = 100;  // marks on a grid of kSide x kSide
// The grid over the Kattegat and the Belts, minutes of arc.
constexpr double kSouth = 55 * 60.0, kNorth = 57 * 60.0 + 30.0;
constexpr double kWest = 9 * 60.0 + 30.0, kEast = 12 * 60.0 + 30.0;

// With `twoReadings`, every row gives red and green at the rough position.
std::vector<marks::MarkRow> Logbook(bool twoReadings = false) {
  std::vector<marks::MarkRow> rows;
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) {
      const GeoPosition at{kSouth + (kNorth - kSouth) * i / (kSide - 1),
                           kWest + (kEast - kWest) * j / (kSide - 1)};
      marks::MarkRow row;
      row.line = static_cast<long>(rows.size()) + 2;
      row.name = "M";
      row.name += std::to_string(rows.size() + 1);
      row.chain = "7B";
      if ((i + j) % 2 == 0 && !twoReadings) {
        row.lat = FormatAngleText(at.latMinutes);
        row.lon = FormatAngleText(at.lonMinutes);
      } else {
        CalculationRequest request;
        request.position = at;
        const CalculationResult readings = Calculate(request);
        row.red = ReadingText(readings.readings.red, Pattern::Red);
        row.green = ReadingText(readings.readings.green, Pattern::Green);
        row.purple =
            twoReadings ? std::string() : ReadingText(readings.readings.purple, Pattern::Purple);
        if (rows.size() % 100 == 1 && !row.purple.empty())
          row.purple = LaneReadingText(LaneCountOfReading(row.purple, Pattern::Purple) + 10.0,
                                       Pattern::Purple);
        // A rough position, 2' off.
        row.lat = FormatAngleText(at.latMinutes + 2.0);
        row.lon = FormatAngleText(at.lonMinutes - 2.0);
      }
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

const std::vector<marks::MarkRow>& Rows() {
  static const std::vector<marks::MarkRow> rows = Logbook();
  return rows;
}

const std::vector<ChartMark>& Marks() {
  static const std::vector<ChartMark> marks =
      ConvertMarks(Rows(), Chain7B, std::max(1u, std::thread::hardware_concurrency()));
  return marks;
}

MapView Fitted() {
  return ViewFitting(*MarksRegion(Marks()), 0.05, 40000.0, kWidth, kHeight);
}

MapView FortyKilometres() {
  return ViewAround({56 * 60.0, 11 * 60.0}, 40000.0, kWidth, kHeight);
}

void BM_ConvertMarks(benchmark::State& state) {
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(ConvertMarks(Rows(), Chain7B, threads));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(Rows().size()));
}
BENCHMARK(BM_ConvertMarks)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Two readings each: every fix seeks its other crossing, the dearest kind of row.
void BM_ConvertTwoReadings(benchmark::State& state) {
  const std::vector<marks::MarkRow> rows = Logbook(true);
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(ConvertMarks(rows, Chain7B, threads));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(rows.size()));
}
BENCHMARK(BM_ConvertTwoReadings)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void PaintMarksAlone(benchmark::State& state, const MapView& view) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  MarkPainter painter;
  painter.SetMarks(Marks());
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter on(&image);
    on.setRenderHint(QPainter::Antialiasing, true);
    on.setFont(QApplication::font());
    painter.Paint(on, view);
  }
}
void BM_MarksAloneFitted(benchmark::State& state) {
  PaintMarksAlone(state, Fitted());
}
void BM_MarksAlone40Km(benchmark::State& state) {
  PaintMarksAlone(state, FortyKilometres());
}
BENCHMARK(BM_MarksAloneFitted)->Unit(benchmark::kMillisecond);

// The first paint after a file is opened: the marks set, their map points
// computed and their names measured.
void BM_MarksFirstPaintFitted(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  const MapView view = Fitted();
  for (auto _ : state) {
    MarkPainter painter;
    painter.SetMarks(Marks());
    QPainter on(&image);
    on.setRenderHint(QPainter::Antialiasing, true);
    on.setFont(QApplication::font());
    painter.Paint(on, view);
  }
}
BENCHMARK(BM_MarksFirstPaintFitted)->Unit(benchmark::kMillisecond);

// The first paint of a view of 10 km among the marks (at the fitted view
// and at 40 km no name fits between the marks), with names no paint has
// written before, as after a new file: what their halo costs once.
void BM_MarksFirstPaint10KmNewNames(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  const MapView view = ViewAround({56 * 60.0, 11 * 60.0}, 10000.0, kWidth, kHeight);
  long file = 0;
  std::size_t names = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<ChartMark> marks = Marks();
    // As long as the names before, each first letter new: more names than
    // the halos keep between two files with the same letter.
    ++file;
    const char first = static_cast<char>(file % 2 == 0 ? 'A' + file / 2 % 26 : 'a' + file / 2 % 26);
    for (ChartMark& mark : marks)
      mark.name.front() = first;
    state.ResumeTiming();
    MarkPainter painter;
    painter.SetMarks(std::move(marks));
    QPainter on(&image);
    on.setRenderHint(QPainter::Antialiasing, true);
    on.setFont(QApplication::font());
    painter.Paint(on, view);
    names = painter.LabelBoxes().size();
  }
  state.counters["names"] = static_cast<double>(names);
}
BENCHMARK(BM_MarksFirstPaint10KmNewNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarksAlone40Km)->Unit(benchmark::kMillisecond);

// A repaint of the whole picture: its lines and coast already computed.
void Repaint(benchmark::State& state, const MapView& view, bool withMarks) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  LatticePicture picture(InstalledCoast());
  LatticeSubject subject;
  subject.chain = Chain7B;
  subject.centre = view.centre;
  picture.SetSubject(subject);
  if (withMarks)
    picture.Marks().SetMarks(Marks());
  {
    QPainter painter(&image);
    picture.Paint(painter, view, QApplication::font());
  }
  for (auto _ : state) {
    QPainter painter(&image);
    picture.Paint(painter, view, QApplication::font());
  }
}
void BM_PictureFitted(benchmark::State& state) {
  Repaint(state, Fitted(), state.range(0) != 0);
}
void BM_Picture40Km(benchmark::State& state) {
  Repaint(state, FortyKilometres(), state.range(0) != 0);
}
BENCHMARK(BM_PictureFitted)->ArgName("marks")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture40Km)->ArgName("marks")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skerrit

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  skerrit::InstalledCoast();  // loaded once for the run, as the window does
  skerrit::Marks();           // converted once, before the paints
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
