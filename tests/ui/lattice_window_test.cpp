// "&Gitter" and the window "Decca-gitter" driven as a user would on the
// offscreen platform: it opens from the button and from Alt+G, follows a new
// fix, zooms with the wheel about the mouse, pans with a drag, writes its
// labels clear of each other and saves a PNG.
#include "ui/widgets/lattice_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "engine/pattern.h"
#include "tests/ui/gui_test_support.h"
#include "text/angle_text.h"
#include "ui/widgets/app_icon.h"
#include "ui/widgets/fix_dialog_window.h"
#include "ui/widgets/picture_labels.h"

namespace skerrit {
namespace {

using testing::BoxAnswerer;
using testing::Settle;

class LatticeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QLineEdit* Edit(ControlId control) { return qobject_cast<QLineEdit*>(window.Control(control)); }

  void TypeInto(ControlId control, const QString& text) {
    QLineEdit* edit = Edit(control);
    QTest::mouseClick(edit, Qt::LeftButton);
    Settle();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }

  void Click(ControlId control) {
    QTest::mouseClick(window.Control(control), Qt::LeftButton);
    Settle();
  }

  // The picture's centre now, minutes of arc.
  GeoPosition Centre() { return window.Lattice()->Canvas()->View().centre; }

  FixDialogWindow window;
  BoxAnswerer answerer;
};

TEST_F(LatticeWindowTest, GitterOpensThePictureAroundThePosition) {
  EXPECT_EQ(window.Lattice(), nullptr);
  Click(ControlId::Lattice);
  ASSERT_NE(window.Lattice(), nullptr);
  EXPECT_TRUE(window.Lattice()->isVisible());
  EXPECT_EQ(window.Lattice()->windowTitle(), "Decca-gitter");
  EXPECT_DOUBLE_EQ(Centre().latMinutes, 3360.0);  // 56:00.000, 12:00.000
  EXPECT_DOUBLE_EQ(Centre().lonMinutes, 720.0);
  // The dialog stays usable beside it.
  EXPECT_FALSE(window.Lattice()->isModal());
  window.Lattice()->close();

  // From the keyboard, with the position typed and not yet left.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  TypeInto(ControlId::ApproxLat, "55:40");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
  // A mnemonic clicks its button as the mouse would, a moment later.
  for (int wait = 0; wait < 100 && !window.Lattice()->isVisible(); ++wait)
    QTest::qWait(10);
  Settle();
  EXPECT_TRUE(window.Lattice()->isVisible());
  EXPECT_DOUBLE_EQ(Centre().latMinutes, 55 * 60 + 40.0);
  EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(LatticeWindowTest, FollowsANewFixAndZoomsAboutTheMouse) {
  Click(ControlId::Lattice);
  LatticeCanvas* canvas = window.Lattice()->Canvas();
  const double opening = MetresPerPixel(canvas->View());
  EXPECT_NEAR(opening * std::min(canvas->width(), canvas->height()), kLatticeViewSideMetres, 1.0);

  // Four notches in about a point off the middle: closer, that point kept.
  const QPointF at(canvas->width() * 0.7, canvas->height() * 0.3);
  const GeoPosition under = FromScreen(canvas->View(), {at.x(), at.y()});
  for (int notch = 0; notch < 4; ++notch) {
    QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
  }
  EXPECT_NEAR(opening / MetresPerPixel(canvas->View()), std::pow(1.25, 4), 0.05);
  const ScreenPoint now = ToScreen(canvas->View(), under);
  EXPECT_NEAR(now.x, at.x(), 0.5);
  EXPECT_NEAR(now.y, at.y(), 0.5);

  // A drag moves the picture with the mouse.
  const QPoint from(canvas->width() / 2, canvas->height() / 2);
  const GeoPosition grabbed = FromScreen(canvas->View(), {double(from.x()), double(from.y())});
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(canvas, from + QPoint(40, 25));
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 25));
  const ScreenPoint dropped = ToScreen(canvas->View(), grabbed);
  EXPECT_NEAR(dropped.x, from.x() + 40, 0.5);
  EXPECT_NEAR(dropped.y, from.y() + 25, 0.5);

  // A fix, typed and computed in the dialog: the picture goes there, at the opening scale.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  TypeInto(ControlId::ApproxLat, "56:05");
  TypeInto(ControlId::ApproxLon, "11:05");
  TypeInto(ControlId::Red, "1b 22,149");
  TypeInto(ControlId::Green, "1a 32,087");
  Click(ControlId::Calculate);
  ASSERT_FALSE(Edit(ControlId::FixLat)->text().isEmpty());
  EXPECT_NEAR(Centre().latMinutes, ParseAngleText(Edit(ControlId::FixLat)->text().toStdString()),
              0.001);
  EXPECT_NEAR(Centre().lonMinutes, ParseAngleText(Edit(ControlId::FixLon)->text().toStdString()),
              0.001);
  EXPECT_NEAR(MetresPerPixel(canvas->View()), opening, 0.01 * opening);
  ASSERT_TRUE(canvas->Picture().Subject().fix);
  EXPECT_TRUE(canvas->Picture().Subject().ellipse);
  EXPECT_TRUE(answerer.boxes.empty());
}

// The picture shows what each action left in the dialog: the fix, then after
// "Slet" nothing of it, then the position whose readings were computed; a
// chain picked in the list is drawn at once, and "Slet", which shows the
// chain the dialog last read, takes the picture back to it.
TEST_F(LatticeWindowTest, FollowsEveryCalculationSletAndTheChainList) {
  Click(ControlId::Lattice);
  const LatticePicture& picture = window.Lattice()->Canvas()->Picture();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  TypeInto(ControlId::ApproxLat, "56:05");
  TypeInto(ControlId::ApproxLon, "11:05");
  TypeInto(ControlId::Red, "1b 22,149");
  TypeInto(ControlId::Green, "1a 32,087");
  Click(ControlId::Calculate);
  ASSERT_TRUE(picture.Subject().fix);

  Click(ControlId::Clear);
  EXPECT_FALSE(picture.Subject().fix);
  EXPECT_FALSE(picture.Subject().ellipse);
  EXPECT_FALSE(picture.Subject().otherCrossing);
  ASSERT_TRUE(picture.Subject().approximate);
  EXPECT_DOUBLE_EQ(Centre().latMinutes, 56 * 60 + 5.0);
  EXPECT_DOUBLE_EQ(Centre().lonMinutes, 11 * 60 + 5.0);

  TypeInto(ControlId::ApproxLat, "55:50");
  TypeInto(ControlId::ApproxLon, "10:30");
  Click(ControlId::Calculate);
  ASSERT_FALSE(Edit(ControlId::Red)->text().isEmpty());  // the readings of the position
  ASSERT_TRUE(picture.Subject().readingsAt);
  EXPECT_DOUBLE_EQ(picture.Subject().readingsAt->latMinutes, 55 * 60 + 50.0);
  EXPECT_DOUBLE_EQ(Centre().latMinutes, 55 * 60 + 50.0);
  EXPECT_DOUBLE_EQ(Centre().lonMinutes, 10 * 60 + 30.0);
  EXPECT_FALSE(picture.Subject().fix);

  // From the position back into the chain list with Shift+Tab, and down to the next chain.
  QTest::mouseClick(Edit(ControlId::ApproxLat), Qt::LeftButton);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  Settle();
  ASSERT_EQ(QApplication::focusWidget(), window.Control(ControlId::Chain));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(picture.Subject().chain, Chain10B);
  EXPECT_FALSE(picture.Subject().readingsAt);  // readings of another chain
  EXPECT_DOUBLE_EQ(Centre().latMinutes, 55 * 60 + 50.0);

  Click(ControlId::Clear);
  EXPECT_EQ(qobject_cast<QComboBox*>(window.Control(ControlId::Chain))->currentText(), "7B");
  EXPECT_EQ(picture.Subject().chain, Chain7B);
  EXPECT_TRUE(answerer.boxes.empty());
}

// A fix computed from an approximate position at the fix itself: "Fix" and
// "Ca pos." both written, at the first view and zoomed far out, where the
// stations and the lane numbers crowd in; no label over another or over the
// scale bar or the legend, and every label inside the picture, its glyphs
// with their halo too (a bold "2A" at the right edge reaches past its
// advance), at the window's font and at twice its size.
TEST_F(LatticeWindowTest, NoLabelCoversAnotherOrAPanel) {
  TypeInto(ControlId::ApproxLat, "55:45");
  TypeInto(ControlId::ApproxLon, "10:45");
  TypeInto(ControlId::Red, "1D 3.934");
  TypeInto(ControlId::Green, "1B 45.081");
  Click(ControlId::Calculate);
  const QString fix_lat = Edit(ControlId::FixLat)->text();
  const QString fix_lon = Edit(ControlId::FixLon)->text();
  ASSERT_FALSE(fix_lat.isEmpty());
  TypeInto(ControlId::ApproxLat, fix_lat);
  TypeInto(ControlId::ApproxLon, fix_lon);
  Click(ControlId::Calculate);
  Click(ControlId::Lattice);
  LatticeCanvas* canvas = window.Lattice()->Canvas();
  const QPointF middle(canvas->width() / 2.0, canvas->height() / 2.0);
  const QFont font = canvas->font();
  QFont large = font;
  large.setPointSizeF(2.0 * font.pointSizeF());
  for (const auto& [notches, shown] : {std::pair{0, font}, {12, font}, {0, large}}) {
    SCOPED_TRACE(notches);
    SCOPED_TRACE(shown.pointSizeF());
    canvas->setFont(shown);
    for (int notch = 0; notch < notches; ++notch) {
      QWheelEvent wheel(middle, canvas->mapToGlobal(middle), QPoint(), QPoint(0, -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(canvas, &wheel);
    }
    // The picture's lines come off the GUI thread: the labels are those of
    // the complete picture, once the canvas has painted it by itself.
    canvas->grab();
    ASSERT_TRUE(QTest::qWaitFor([canvas] { return canvas->Cache().Complete(); }, 5000));
    canvas->grab();
    const std::vector<PlacedLabel>& labels = canvas->Picture().PlacedLabels();
    const std::vector<PixelRect>& panels = canvas->Picture().Panels();
    const auto has = [&labels](const QString& text) {
      return std::any_of(labels.begin(), labels.end(),
                         [&text](const PlacedLabel& label) { return label.text == text; });
    };
    EXPECT_TRUE(has(QStringLiteral("Fix")));
    EXPECT_TRUE(has(QStringLiteral("Ca pos.")));
    EXPECT_GT(labels.size(), 20u);
    QFont bold = shown;
    bold.setBold(true);
    const QFontMetricsF plain_metrics(shown);
    const QFontMetricsF bold_metrics(bold);
    // A zone's label is bold: "1E".
    const QRegularExpression zone(QStringLiteral("^[0-9][A-J]$"));
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const PixelRect& box = labels[i].box;
      EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.Right() <= canvas->width() &&
                  box.Bottom() <= canvas->height())
          << labels[i].text.toStdString();
      const QFontMetricsF& metrics =
          zone.match(labels[i].text).hasMatch() ? bold_metrics : plain_metrics;
      const QRectF glyphs =
          metrics.boundingRect(labels[i].text)
              .translated(box.left + kHaloPixels, box.top + kHaloPixels + metrics.ascent())
              .adjusted(-kHaloPixels, -kHaloPixels, kHaloPixels, kHaloPixels);
      EXPECT_TRUE(QRectF(0, 0, canvas->width(), canvas->height()).contains(glyphs))
          << labels[i].text.toStdString() << " reaches " << glyphs.right() << ", "
          << glyphs.bottom();
      for (const PixelRect& panel : panels)
        EXPECT_FALSE(Overlap(box, panel)) << labels[i].text.toStdString();
      for (std::size_t j = i + 1; j < labels.size(); ++j)
        EXPECT_FALSE(Overlap(box, labels[j].box))
            << labels[i].text.toStdString() << " and " << labels[j].text.toStdString();
    }
  }
  EXPECT_TRUE(answerer.boxes.empty());
}

// Dragged again and again towards each corner, the picture stops where its
// edge meets the edge of the area of positions, 40-70 N, 1-20 E.
TEST_F(LatticeWindowTest, ADragStopsAtTheEdgeOfTheAreaOfPositions) {
  Click(ControlId::Lattice);
  LatticeCanvas* canvas = window.Lattice()->Canvas();
  const QPoint middle(canvas->width() / 2, canvas->height() / 2);
  for (const QPoint towards :
       {QPoint(2000, 2000), QPoint(-2000, -2000), QPoint(2000, -2000), QPoint(-2000, 2000)}) {
    SCOPED_TRACE(std::to_string(towards.x()) + ", " + std::to_string(towards.y()));
    for (int drag = 0; drag < 200; ++drag) {
      QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, middle);
      QTest::mouseMove(canvas, middle + towards);
      QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, middle + towards);
    }
    const LatticeRegion shown = VisibleRegion(canvas->View());
    constexpr double kSlackMinutes = 1e-6;
    EXPECT_GE(shown.southMinutes, kLowestLatitudeMinutes - kSlackMinutes);
    EXPECT_LE(shown.northMinutes, kHighestLatitudeMinutes + kSlackMinutes);
    EXPECT_GE(shown.westMinutes, kLowestLongitudeMinutes - kSlackMinutes);
    EXPECT_LE(shown.eastMinutes, kHighestLongitudeMinutes + kSlackMinutes);
    // At the edge, not short of it.
    const double nearestEdge = std::min({shown.southMinutes - kLowestLatitudeMinutes,
                                         kHighestLatitudeMinutes - shown.northMinutes,
                                         shown.westMinutes - kLowestLongitudeMinutes,
                                         kHighestLongitudeMinutes - shown.eastMinutes});
    EXPECT_LT(nearestEdge, 0.01);
  }
}

TEST_F(LatticeWindowTest, SavesTheViewAsAPngInThePatternsColours) {
  Click(ControlId::Lattice);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("gitter"));  // ".png" is added
  window.Lattice()->SetFileChooser([&] { return path; });
  QTest::mouseClick(window.Lattice()->SaveButton(), Qt::LeftButton);
  Settle();
  QImage saved;
  ASSERT_TRUE(saved.load(path + ".png", "PNG"));
  EXPECT_EQ(saved.size(), window.Lattice()->Canvas()->size());
  // The zone boundaries are drawn in the marks' own colours, wide enough for
  // whole pixels of each.
  for (const Pattern pattern : kAllPatterns) {
    const QRgb colour = PatternColour(pattern).rgb();
    int pixels = 0;
    for (int y = 0; y < saved.height(); ++y) {
      for (int x = 0; x < saved.width(); ++x)
        pixels += saved.pixel(x, y) == colour ? 1 : 0;
    }
    EXPECT_GT(pixels, 50) << "pattern " << static_cast<int>(pattern);
  }
  // A file chooser given up on writes nothing.
  window.Lattice()->SetFileChooser([] { return QString(); });
  QTest::mouseClick(window.Lattice()->SaveButton(), Qt::LeftButton);
  Settle();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
  EXPECT_TRUE(answerer.boxes.empty());
}

}  // namespace
}  // namespace skerrit
