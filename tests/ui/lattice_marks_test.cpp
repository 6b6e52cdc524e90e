// The marks of a file on the window "Decca-gitter", driven as a user would on
// the offscreen platform: opened with "&Mærker..." and by dropping a file,
// counted in the status line, fitted by the view, drawn in their status's
// colour, and a clicked mark put into the dialog's fields.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "tests/ui/gui_test_support.h"
#include "ui/chart/chart_mark.h"
#include "ui/dialog/background_read.h"
#include "ui/widgets/fix_dialog_window.h"
#include "ui/widgets/lattice_picture.h"
#include "ui/widgets/lattice_window.h"
#include "ui/widgets/mark_controls.h"
#include "ui/widgets/mark_painter.h"
#include "ui/widgets/picture_labels.h"

namespace skerrit {
namespace {

using testing::BoxAnswerer;
using testing::Settle;
using testing::WaitUntil;

QString DataFile(const char* name) {
  return QStringLiteral(SKERRIT_SOURCE_DIR "/tests/ui/data/") + QString::fromUtf8(name);
}

// Pixels of exactly `colour` in `image`.
int PixelsOf(const QImage& image, const QColor& colour) {
  int pixels = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      pixels += image.pixel(x, y) == colour.rgb() ? 1 : 0;
  }
  return pixels;
}

class LatticeMarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.Control(ControlId::Lattice), Qt::LeftButton);
    Settle();
    ASSERT_NE(window.Lattice(), nullptr);
  }

  MarkControls& Marks() { return *window.Lattice()->Marks(); }
  LatticeCanvas& Canvas() { return *window.Lattice()->Canvas(); }
  QLineEdit* Edit(ControlId control) { return qobject_cast<QLineEdit*>(window.Control(control)); }

  void WaitForMarks() {
    for (int wait = 0; wait < 500 && Marks().Converting(); ++wait)
      QTest::qWait(10);
    ASSERT_FALSE(Marks().Converting());
  }

  // Drags `path` in over the picture and drops it there, as the desktop
  // does; true when the window took it.
  bool Drop(const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint middle = Canvas().geometry().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.Lattice(), &enter);
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.Lattice(), &drop);
    return enter.isAccepted() && drop.isAccepted();
  }

  const ChartMark& Named(const std::string& name) {
    for (const ChartMark& mark : Canvas().Picture().Marks().Marks()) {
      if (mark.name == name)
        return mark;
    }
    ADD_FAILURE() << "no mark " << name;
    return Canvas().Picture().Marks().Marks().front();
  }

  FixDialogWindow window;
  BoxAnswerer answerer;
};

// "&Mærker..." while a file is still being read (a FIFO that no one writes)
// stops that read and takes the new file: the window never waits on the
// first, whose thread then ends.
TEST_F(LatticeMarksTest, ASecondFileTakesOverFromOneStillBeingRead) {
  testing::Fifo fifo(QStringLiteral("langsom.csv"));
  Marks().SetFileChooser([&fifo] { return fifo.Path(); });
  QTest::mouseClick(Marks().OpenButton(), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([this] {
    return Marks().StatusLine()->text() == QStringLiteral("Læser langsom.csv … (0)");
  })) << Marks().StatusLine()->text().toStdString();
  EXPECT_TRUE(Marks().Converting());

  Marks().SetFileChooser([] { return DataFile("marks.csv"); });
  QTest::mouseClick(Marks().OpenButton(), Qt::LeftButton);
  WaitForMarks();
  EXPECT_TRUE(Marks().StatusLine()->text().startsWith(QStringLiteral("marks.csv: 5 mærker")))
      << Marks().StatusLine()->text().toStdString();
  EXPECT_EQ(Canvas().Picture().Marks().Marks().size(), 8u);
  EXPECT_TRUE(WaitUntil([] { return !ReadThreadsRunning(); }));
}

TEST_F(LatticeMarksTest, OpensAFileCountsItsMarksAndFitsThem) {
  Marks().SetFileChooser([] { return DataFile("marks.csv"); });
  QTest::mouseClick(Marks().OpenButton(), Qt::LeftButton);
  WaitForMarks();
  EXPECT_TRUE(Marks().StatusLine()->isVisible());
  EXPECT_EQ(Marks().StatusLine()->text(),
            QString::fromUtf8("marks.csv: 5 mærker, 1 at kontrollere, 3 afvist: linje 6, linje "
                              "7, linje 9"));
  const std::vector<ChartMark>& marks = Canvas().Picture().Marks().Marks();
  ASSERT_EQ(marks.size(), 8u);
  // Every converted mark in the view, from 57:30 N on "10B" to 15:03 E on "0A".
  const LatticeRegion shown = VisibleRegion(Canvas().View());
  for (const ChartMark& mark : marks) {
    if (mark.status != MarkStatus::Error) {
      EXPECT_TRUE(Contains(shown, mark.position)) << mark.name;
    }
  }
  // Drawn in the colours of ok and check, each named but "Slip", whose fix
  // is that of "Vrag" once its purple reading is corrected.
  const QImage image = Canvas().Render();
  EXPECT_GT(PixelsOf(image, QColor(25, 75, 165)), 4 * 9);
  EXPECT_GT(PixelsOf(image, QColor(225, 120, 0)), 9);
  const std::vector<QRectF>& labels = Canvas().Picture().Marks().LabelBoxes();
  EXPECT_EQ(labels.size(), 4u);
  for (std::size_t a = 0; a < labels.size(); ++a) {
    for (std::size_t b = a + 1; b < labels.size(); ++b)
      EXPECT_FALSE(labels[a].intersects(labels[b]));
  }

  // A chooser given up on keeps the marks.
  Marks().SetFileChooser([] { return QString(); });
  QTest::mouseClick(Marks().OpenButton(), Qt::LeftButton);
  Settle();
  EXPECT_EQ(Canvas().Picture().Marks().Marks().size(), 8u);
  EXPECT_TRUE(answerer.boxes.empty());
}

// Marks in every corner of the picture, at the middle and in the corners of
// the scale bar and of the legend: each dot shows in its own colour, drawn
// over the panel where one lies under it (labels may still take a dot's
// place: only the panels are held here).
TEST_F(LatticeMarksTest, NoDotIsHiddenUnderAPanel) {
  LatticeCanvas& canvas = Canvas();
  canvas.grab();
  ASSERT_TRUE(QTest::qWaitFor([&canvas] { return canvas.Cache().Complete(); }, 5000));
  canvas.grab();
  const std::vector<PixelRect> panels = canvas.Picture().Panels();
  ASSERT_EQ(panels.size(), 2u);
  const MapView view = canvas.View();
  const int w = view.width;
  const int h = view.height;
  // Whole pixels, where a dot's stamp lands unshifted.
  std::vector<QPoint> places = {{8, 8}, {w - 8, 8}, {8, h - 8}, {w - 8, h - 8}};
  for (const PixelRect& panel : panels) {
    const QRect area(static_cast<int>(std::ceil(panel.left)),
                     static_cast<int>(std::ceil(panel.top)), static_cast<int>(panel.width) - 1,
                     static_cast<int>(panel.height) - 1);
    for (const QPoint& at :
         {area.center(), area.topLeft() + QPoint(2, 2), area.topRight() + QPoint(-2, 2),
          area.bottomLeft() + QPoint(2, -2), area.bottomRight() + QPoint(-2, -2)})
      places.push_back(at);
  }
  std::vector<ChartMark> marks;
  for (const QPoint& at : places) {
    ChartMark mark;
    mark.status = MarkStatus::Ok;
    mark.position = FromScreen(view, {static_cast<double>(at.x()), static_cast<double>(at.y())});
    marks.push_back(mark);
  }
  canvas.Picture().Marks().SetMarks(marks);
  canvas.update();
  canvas.grab();
  ASSERT_TRUE(QTest::qWaitFor([&canvas] { return canvas.Cache().Complete(); }, 5000));
  const QImage image = canvas.grab().toImage();
  const std::vector<PlacedLabel>& labels = canvas.Picture().PlacedLabels();
  for (const QPoint& at : places) {
    const bool under_label =
        std::any_of(labels.begin(), labels.end(), [&at](const PlacedLabel& label) {
          return Overlap(label.box, {at.x() - 1.0, at.y() - 1.0, 2.0, 2.0});
        });
    if (under_label)
      continue;
    // The dot's middle pixel, in the colour of an ok mark.
    EXPECT_EQ(image.pixel(at), QColor(25, 75, 165).rgb()) << at.x() << ", " << at.y();
  }
  EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(LatticeMarksTest, OpensAFileDroppedOntoTheWindow) {
  EXPECT_TRUE(Drop(DataFile("marks.gpx")));
  WaitForMarks();
  EXPECT_EQ(Marks().StatusLine()->text(), QString::fromUtf8("marks.gpx: 2 mærker"));
  EXPECT_EQ(Named("Rev").status, MarkStatus::Ok);

  // A file that cannot be read says why in the status line, and the marks stay.
  EXPECT_TRUE(Drop(DataFile("no-such-file.csv")));
  WaitForMarks();
  EXPECT_EQ(Marks().StatusLine()->text(),
            QString::fromUtf8("no-such-file.csv kunne ikke læses: kan ikke åbnes: ") +
                QString::fromLocal8Bit(std::strerror(ENOENT)));
  // The reader's reasons in Danish too, with the line they concern.
  QTemporaryDir folder;
  const QString unclosed = folder.filePath(QStringLiteral("unclosed.csv"));
  QFile file(unclosed);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("name,chain,red\nVrag,7B,A 1\nSten,7B,\"A 2\n");
  file.close();
  EXPECT_TRUE(Drop(unclosed));
  WaitForMarks();
  EXPECT_EQ(Marks().StatusLine()->text(),
            QString::fromUtf8(
                "unclosed.csv kunne ikke læses: linje 3: et felt i anførselstegn lukkes ikke"));
  EXPECT_EQ(Canvas().Picture().Marks().Marks().size(), 2u);
}

// A click on the two-reading fix of "0A" shows its row, the columns of the
// user's own included; "Sæt i dialogen"
// puts its chain, position and readings into the fields, and "&Udregn" there
// gives the fix the picture shows.
TEST_F(LatticeMarksTest, AClickedMarkShowsItsRowAndGoesIntoTheDialog) {
  Marks().OpenFile(DataFile("marks.csv"));
  WaitForMarks();
  const ChartMark mark = Named("To");
  const ScreenPoint at = ToScreen(Canvas().View(), mark.position);
  QTest::mouseClick(&Canvas(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
  ASSERT_TRUE(Marks().Panel()->isVisible());
  const QString text = Marks().PanelText()->text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("To, linje 5\nKæde 0A, fix ") +
                              QString::fromStdString(mark.lat)))
      << text.toStdString();
  // What the user wrote in the row's own columns, under the readings.
  EXPECT_TRUE(
      text.contains(QString::fromUtf8("Rød 1A 5.808, grøn 1C 41.611\n"
                                      "dybde: 12 m\nNote: Net fast, tabt\n")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Status: ok")));

  ASSERT_TRUE(Marks().PutButton()->isVisible());
  QTest::mouseClick(Marks().PutButton(), Qt::LeftButton);
  Settle();
  EXPECT_EQ(qobject_cast<QComboBox*>(window.Control(ControlId::Chain))->currentText(), "0A");
  EXPECT_EQ(Edit(ControlId::ApproxLat)->text(), "56:32.000");
  EXPECT_EQ(Edit(ControlId::ApproxLon)->text(), "15:03.000");
  EXPECT_EQ(Edit(ControlId::Red)->text(), "1A 5.808");
  EXPECT_EQ(Edit(ControlId::Green)->text(), "1C 41.611");
  EXPECT_TRUE(Edit(ControlId::FixLat)->text().isEmpty());
  EXPECT_EQ(Canvas().Picture().Subject().chain, Chain0A);

  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::mouseClick(window.Control(ControlId::Calculate), Qt::LeftButton);
  Settle();
  EXPECT_EQ(Edit(ControlId::FixLat)->text().toStdString(), mark.lat);
  EXPECT_EQ(Edit(ControlId::FixLon)->text().toStdString(), mark.lon);

  // A click on open sea closes the panel, and so does a drag.
  window.Lattice()->activateWindow();
  QTest::mouseClick(&Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_FALSE(Marks().Panel()->isVisible());
  // The picture went to the fix computed, at the opening scale.
  const ScreenPoint now = ToScreen(Canvas().View(), mark.position);
  QTest::mouseClick(&Canvas(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(static_cast<int>(now.x), static_cast<int>(now.y)));
  ASSERT_TRUE(Marks().Panel()->isVisible());
  QTest::mousePress(&Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  QTest::mouseMove(&Canvas(), QPoint(80, 60));
  QTest::mouseRelease(&Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 60));
  EXPECT_FALSE(Marks().Panel()->isVisible());
  EXPECT_TRUE(answerer.boxes.empty());
}

// Marks far apart, at every fraction of a pixel, each with its name; marks
// on top of each other, one name.
TEST(MarkPainterTest, NamesEveryMarkWhereNothingIsInTheWay) {
  const MapView view = ViewAround({56 * 60.0, 11 * 60.0}, 40000.0, 800, 600);
  std::vector<ChartMark> marks;
  for (int k = 0; k < 40; ++k) {
    ChartMark mark;
    mark.status = MarkStatus::Ok;
    mark.name = "M";
    mark.name += std::to_string(k);
    mark.position = FromScreen(view, {20.0 + (k % 8) * 95.0 + k * 0.37, 30.0 + (k / 8) * 110.0});
    marks.push_back(mark);
  }
  marks.push_back(marks.front());
  marks.back().name = "Under M0";
  MarkPainter painter;
  painter.SetMarks(marks);
  QImage image(view.width, view.height, QImage::Format_RGB32);
  QPainter on(&image);
  painter.Paint(on, view);
  EXPECT_EQ(painter.LabelBoxes().size(), 40u);
}

// Marks under the scale bar and the legend: their names are left out rather
// than written under the panels, and a mark clear of them keeps its name.
TEST(MarkPainterTest, NamesKeepClearOfThePanels) {
  LatticeSubject subject;
  subject.chain = Chain7B;
  subject.centre = {55 * 60 + 40.0, 10 * 60 + 50.0};
  LatticePicture picture(nullptr);
  picture.SetSubject(subject);
  const MapView view = ViewAround(subject.centre, 40000.0, 800, 600);
  std::vector<ChartMark> marks;
  const ScreenPoint places[] = {{30.0, 560.0}, {60.0, 575.0}, {700.0, 560.0}, {400.0, 200.0}};
  for (const ScreenPoint& at : places) {
    ChartMark mark;
    mark.status = MarkStatus::Ok;
    mark.name = "Mærke " + std::to_string(marks.size());
    mark.position = FromScreen(view, at);
    marks.push_back(mark);
  }
  picture.Marks().SetMarks(marks);
  QImage image(view.width, view.height, QImage::Format_RGB32);
  QPainter on(&image);
  picture.Paint(on, view, QApplication::font());
  const std::vector<QRectF>& names = picture.Marks().LabelBoxes();
  ASSERT_FALSE(names.empty());
  ASSERT_EQ(picture.Panels().size(), 2u);
  for (const PixelRect& panel : picture.Panels()) {
    const QRectF area(panel.left, panel.top, panel.width, panel.height);
    for (const QRectF& name : names)
      EXPECT_FALSE(name.intersects(area));
  }
}

// A known mark's name is placed first: a mark of the file on the same spot
// gives way rather than writing over it.
TEST(MarkPainterTest, AKnownMarksNameGoesBeforeAMarksOnTheSameSpot) {
  const MapView view = ViewAround({56 * 60.0, 11 * 60.0}, 40000.0, 800, 600);
  const GeoPosition at = FromScreen(view, {400.0, 300.0});
  ChartMark mark;
  mark.status = MarkStatus::Ok;
  mark.name = "Vrag";
  mark.position = at;
  KnownMark known;
  known.position = at;
  known.name = "Vrag (kendt)";
  MarkPainter painter;
  painter.SetMarks({mark});
  painter.SetKnownMarks({known});
  QImage image(view.width, view.height, QImage::Format_RGB32);
  QPainter on(&image);
  painter.Paint(on, view);
  ASSERT_EQ(painter.LabelBoxes().size(), 1u);
  const QRectF& name = painter.LabelBoxes().front();
  EXPECT_GT(name.left(), 400.0 + 5.0);  // right of the known mark's ring
  EXPECT_NEAR(name.width(), QFontMetricsF(on.font()).horizontalAdvance("Vrag (kendt)"), 0.5);
}

// Many marks are painted into the window's image in bands of rows, each on
// a thread of its own: the same picture as one painter paints, across the
// bands' edges too, at each device pixel ratio. Ellipses of every size from
// a few pixels to past a band's height, rings and known marks among them.
TEST(MarkPainterTest, PaintsManyMarksInBandsAsOnePainterDoes) {
  const MapView view = ViewAround({56 * 60.0, 11 * 60.0}, 40000.0, 640, 480);
  std::vector<ChartMark> marks;
  std::vector<KnownMark> known;
  for (int n = 0; n < 20000; ++n) {
    ChartMark mark;
    mark.status = n % 7 == 0 ? MarkStatus::Check : MarkStatus::Ok;
    mark.fix = true;
    // A scatter of whole and fractional pixels, margin included.
    mark.position = FromScreen(view, {-30.0 + (n * 37 % 700) + (n % 13) * 0.077,
                                      -30.0 + (n * 53 % 540) + (n % 11) * 0.091});
    if (n % 3 != 0) {
      // 3 to 600 pixels long at 62.5 m a pixel, every azimuth.
      const double major = 190.0 * (1.0 + n % 200 * (n % 50 == 1 ? 1.5 : 0.01));
      mark.ellipse = ErrorEllipse{major, major * (0.2 + n % 5 * 0.15), n * 7.3, 95.0};
    }
    if (n % 17 == 0)
      mark.otherCrossing = FromScreen(view, {(n * 29 % 640) + 0.5, (n * 31 % 480) + 0.25});
    if (n % 400 == 0)
      known.push_back({Chain7B, mark.position, std::nullopt, std::nullopt, std::nullopt, "K"});
    marks.push_back(std::move(mark));
  }
  MarkPainter painter;
  painter.SetMarks(marks);
  painter.SetKnownMarks(known);
  for (const double ratio : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(ratio);
    QImage ground(static_cast<int>(view.width * ratio), static_cast<int>(view.height * ratio),
                  QImage::Format_RGB32);
    ground.setDevicePixelRatio(ratio);
    ground.fill(QColor(240, 235, 220));
    QImage one = ground.copy();
    {
      QPainter on(&one);
      PaintMarkSpots(on, view, *painter.Spots());
    }
    QImage bands = ground.copy();
    PaintMarkSpotsInto(bands, view, *painter.Spots());
    ASSERT_NE(one, ground);
    int differing = 0;
    int most = 0;
    for (int y = 0; y < one.height(); ++y) {
      for (int x = 0; x < one.width(); ++x) {
        const QRgb a = one.pixel(x, y);
        const QRgb b = bands.pixel(x, y);
        const int off = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
        differing += off > 0 ? 1 : 0;
        most = std::max(most, off);
      }
    }
    // Where Qt rounds the edge of a large ellipse apart across two bands.
    EXPECT_LE(most, 2);
    EXPECT_LE(differing, one.width() * one.height() / 1000);
  }
}

TEST_F(LatticeMarksTest, DrawsKnownMarksInASymbolOfTheirOwn) {
  // Away from the approximate position at the middle.
  const GeoPosition centre =
      FromScreen(Canvas().View(), {Canvas().width() / 2.0 + 60.5, Canvas().height() / 2.0 + 40.5});
  const QImage before = Canvas().Render();
  KnownMark known;
  known.position = centre;
  known.name = "Bøje 7";
  Canvas().Picture().Marks().SetKnownMarks({known});
  EXPECT_EQ(Canvas().Picture().Marks().KnownMarkCount(), 1u);
  const QImage after = Canvas().Render();
  // The circled dot at the middle, dark on its light ring.
  const ScreenPoint at = ToScreen(Canvas().View(), centre);
  const QPoint middle(static_cast<int>(std::round(at.x)), static_cast<int>(std::round(at.y)));
  EXPECT_LT(qGray(after.pixel(middle)), 90);
  EXPECT_GT(qGray(after.pixel(middle + QPoint(3, 0))), 200);
  EXPECT_NE(before, after);
  Canvas().Picture().Marks().SetKnownMarks({});
  EXPECT_EQ(Canvas().Render(), before);
}

}  // namespace
}  // namespace skerrit
