// The window "Decca-gitter" paints through an image of what moves with the
// map, rendered off the GUI thread: driven as a user would on the offscreen
// platform (the wheel, drags, another chain), and left alone for a moment,
// the canvas shows what the picture painted directly shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/ui/gui_test_support.h"
#include "ui/chart/chart_mark.h"
#include "ui/widgets/fix_dialog_window.h"
#include "ui/widgets/lattice_window.h"

namespace skerrit {
namespace {

using testing::BoxAnswerer;
using testing::Settle;

// Pixels whose colour is off by more than this in a channel differ; an
// antialiased edge may differ by less where the two paintings round apart.
constexpr int kChannelSlack = 40;

int DifferingPixels(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  if (x.size() != y.size())
    return x.width() * x.height();
  int differing = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row);
      const QRgb q = y.pixel(column, row);
      if (std::abs(qRed(p) - qRed(q)) > kChannelSlack ||
          std::abs(qGreen(p) - qGreen(q)) > kChannelSlack ||
          std::abs(qBlue(p) - qBlue(q)) > kChannelSlack)
        ++differing;
    }
  }
  return differing;
}

class PictureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.Control(ControlId::Lattice), Qt::LeftButton);
    Settle();
    ASSERT_NE(window.Lattice(), nullptr);
    canvas = window.Lattice()->Canvas();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Lattice()));
  }

  // What the canvas shows once its image is ready, with no help from the
  // test: the image is taken and the canvas painted again by themselves.
  QImage Shown() {
    QApplication::processEvents();  // the frame the last move asked for
    EXPECT_TRUE(QTest::qWaitFor([this] { return canvas->Cache().Complete(); }, 5000));
    return canvas->grab().toImage();
  }

  void ExpectShownIsPainted(const char* after) {
    SCOPED_TRACE(after);
    const QImage shown = Shown();
    const QImage painted = canvas->Render();
    // A thousandth of the picture: the odd antialiased pixel, nothing drawn
    // at another place or scale.
    EXPECT_LE(DifferingPixels(shown, painted), shown.width() * shown.height() / 1000);
  }

  void Wheel(QPointF at, int eighths) {
    QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
  }

  FixDialogWindow window;
  BoxAnswerer answerer;
  LatticeCanvas* canvas = nullptr;
};

TEST_F(PictureCacheTest, ShowsThePictureAfterOpeningZoomingAndDragging) {
  ExpectShownIsPainted("opened");
  const QPointF at(canvas->width() * 0.3, canvas->height() * 0.6);
  Wheel(at, 120);
  ExpectShownIsPainted("one notch in");
  Wheel(at, -240);
  ExpectShownIsPainted("two notches out");

  // A drag of whole pixels shifts the image; one past its edge renders anew.
  const QPoint middle(canvas->width() / 2, canvas->height() / 2);
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, middle);
  QTest::mouseMove(canvas, middle + QPoint(37, -23));
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, middle + QPoint(37, -23));
  ExpectShownIsPainted("a short drag");
  for (int step = 0; step < 6; ++step) {
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(canvas, middle + QPoint(-canvas->width() / 3, canvas->height() / 4));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier,
                        middle + QPoint(-canvas->width() / 3, canvas->height() / 4));
  }
  ExpectShownIsPainted("drags past the image's edge");
  // A window made larger than the image.
  window.Lattice()->resize(window.Lattice()->size() * 2);
  ExpectShownIsPainted("the window made larger");
  EXPECT_TRUE(answerer.boxes.empty());
}

// Notches and drags faster than images are rendered: those rendered for a
// view already left are not shown, and the last view gets its own.
TEST_F(PictureCacheTest, ShowsTheLastViewAfterMovesFasterThanItsImages) {
  ExpectShownIsPainted("opened");
  const QPoint middle(canvas->width() / 2, canvas->height() / 2);
  for (int move = 0; move < 6; ++move) {
    Wheel(QPointF(middle) + QPointF(move * 9.0, -move * 5.0), move % 3 == 2 ? -120 : 120);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(canvas, middle + QPoint(60, 35));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, middle + QPoint(60, 35));
    // A frame painted between the moves, as the screen would.
    canvas->repaint();
  }
  ExpectShownIsPainted("after the last move");
}

TEST_F(PictureCacheTest, DrawsAnotherChainAfresh) {
  ExpectShownIsPainted("opened on 7B");
  const QImage first = Shown();
  auto* chain = qobject_cast<QComboBox*>(window.Control(ControlId::Chain));
  ASSERT_NE(chain, nullptr);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  chain->setFocus();
  for (int key = 0; key < chain->count() && chain->currentText() != "0A"; ++key)
    QTest::keyClick(chain, Qt::Key_Down);
  ASSERT_EQ(chain->currentText(), "0A");
  QTest::mouseClick(window.Control(ControlId::Lattice), Qt::LeftButton);
  ASSERT_EQ(canvas->Picture().Subject().chain, Chain0A);
  // At once, before the new chain's image is ready: not the lines of 7B.
  EXPECT_GT(DifferingPixels(canvas->grab().toImage(), first), first.width() * first.height() / 20);
  Settle();
  ExpectShownIsPainted("opened on 0A");
  EXPECT_GT(DifferingPixels(Shown(), first), first.width() * first.height() / 20);
}

// The marks' ellipses are in the image: new marks at the same view render it anew.
TEST_F(PictureCacheTest, DrawsTheEllipsesOfNewMarks) {
  ExpectShownIsPainted("opened");
  std::vector<ChartMark> marks;
  for (int n = 0; n < 4; ++n) {
    ChartMark mark;
    mark.name = "Mærke " + std::to_string(n + 1);
    mark.status = n == 3 ? MarkStatus::Check : MarkStatus::Ok;
    mark.fix = true;
    mark.position = FromScreen(
        canvas->View(), {canvas->width() * (0.2 + 0.2 * n), canvas->height() * (0.3 + 0.1 * n)});
    // Some 60 pixels long on the opening view.
    mark.ellipse = ErrorEllipse{5000.0, 2000.0, 30.0 * n, 60.0};
    marks.push_back(std::move(mark));
  }
  const QImage before = Shown();
  // As a file of marks is opened, at the view shown.
  canvas->Picture().Marks().SetMarks(marks);
  canvas->update();
  ExpectShownIsPainted("with the marks");
  EXPECT_GT(DifferingPixels(Shown(), before), 500);
}

// The known marks' symbols are in the image too: known marks set at the
// same view, as the correction's are, render it anew.
TEST_F(PictureCacheTest, DrawsTheSymbolsOfNewKnownMarks) {
  ExpectShownIsPainted("opened");
  std::vector<KnownMark> known;
  for (int n = 0; n < 6; ++n) {
    KnownMark mark;
    mark.name = "Bøje " + std::to_string(n + 1);
    mark.position = FromScreen(
        canvas->View(), {canvas->width() * (0.15 + 0.12 * n), canvas->height() * (0.25 + 0.1 * n)});
    known.push_back(std::move(mark));
  }
  const QImage before = Shown();
  canvas->Picture().Marks().SetKnownMarks(known);
  canvas->update();
  ExpectShownIsPainted("with the known marks");
  // Six rings of some 11 pixels across, their names beside them.
  EXPECT_GT(DifferingPixels(Shown(), before), 6 * 60);
}

}  // namespace
}  // namespace skerrit
