// "Decca-gitter" opens beside the dialog on the dialog's screen, not over
// it: the placement worked out for a table of screens, and the real windows
// on the offscreen platform with two screens side by side (1280 by 800 on
// the left, 1920 by 1080 on the right) at 144 dpi, as
// tests/ui/CMakeLists.txt starts them.
#include "ui/widgets/window_placement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "tests/ui/gui_test_support.h"
#include "ui/widgets/fix_dialog_window.h"
#include "ui/widgets/lattice_window.h"

namespace skerrit {
namespace {

TEST(PlaceBesideTest, RightLeftOrTheWiderSideInsideTheScreen) {
  const QRect screen(0, 0, 1600, 900);
  const QSize least(300, 200);
  const struct {
    const char* what;
    QRect anchor;
    QSize wanted;
    QRect expected;
  } cases[] = {
      {"right of it", {100, 50, 600, 400}, {800, 600}, {708, 50, 800, 600}},
      {"left of it, no room on the right", {900, 50, 600, 400}, {800, 600}, {92, 50, 800, 600}},
      {"narrowed on the wider side", {500, 50, 600, 400}, {800, 600}, {1108, 50, 492, 600}},
      {"at the edge, over the anchor, below the least",
       {200, 50, 1200, 400},
       {800, 600},
       {1300, 50, 300, 600}},
      {"moved up to keep its bottom on the screen",
       {100, 600, 600, 200},
       {800, 600},
       {708, 300, 800, 600}},
      {"shortened to the screen's height", {100, 50, 600, 400}, {800, 1200}, {708, 0, 800, 900}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect placed = PlaceBeside(c.anchor, c.wanted, least, screen);
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(screen.contains(placed));
  }
  // A screen that does not start at the desktop's corner.
  const QRect second(1600, 0, 1920, 1080);
  EXPECT_EQ(PlaceBeside({3000, 100, 500, 400}, {800, 600}, least, second),
            QRect(2192, 100, 800, 600));
}

class LatticePlacementTest : public ::testing::Test {
 protected:
  // The dialog's frame moved to `corner`, shown, "&Gitter" clicked.
  LatticeWindow* OpenWithDialogAt(QPoint corner) {
    window.move(corner);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.Control(ControlId::Lattice), Qt::LeftButton);
    testing::Settle();
    LatticeWindow* lattice = window.Lattice();
    EXPECT_NE(lattice, nullptr);
    if (lattice != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(lattice));
    }
    return lattice;
  }

  QScreen* Screen(const char* name) {
    for (QScreen* screen : QGuiApplication::screens()) {
      if (screen->name() == QLatin1String(name))
        return screen;
    }
    ADD_FAILURE() << "no screen " << name;
    return QGuiApplication::primaryScreen();
  }

  FixDialogWindow window;
  testing::BoxAnswerer answerer;
};

TEST_F(LatticePlacementTest, OpensBesideTheDialogOnItsScreen) {
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  const QRect right = Screen("Right")->availableGeometry();
  // Room on the right of the dialog.
  LatticeWindow* lattice = OpenWithDialogAt(right.topLeft() + QPoint(20, 40));
  ASSERT_NE(lattice, nullptr);
  EXPECT_FALSE(lattice->frameGeometry().intersects(window.frameGeometry()));
  EXPECT_GT(lattice->frameGeometry().left(), window.frameGeometry().right());
  EXPECT_TRUE(right.contains(lattice->frameGeometry()));
  EXPECT_EQ(lattice->frameGeometry().top(), window.frameGeometry().top());
  lattice->close();

  // Against the screen's right edge: on the left of the dialog, on the same
  // screen, not over onto the other. Where it was is over the dialog now.
  window.move(right.right() + 1 - window.frameGeometry().width(), right.top() + 40);
  QTest::mouseClick(window.Control(ControlId::Lattice), Qt::LeftButton);
  testing::Settle();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(lattice));
  EXPECT_FALSE(lattice->frameGeometry().intersects(window.frameGeometry()));
  EXPECT_LT(lattice->frameGeometry().right(), window.frameGeometry().left());
  EXPECT_TRUE(right.contains(lattice->frameGeometry()));
  EXPECT_TRUE(answerer.boxes.empty());
}

// A screen too narrow for both: on the wider side, inside the screen, the
// dialog's buttons left uncovered as far as the window's least width allows.
TEST_F(LatticePlacementTest, StaysOnANarrowScreen) {
  const QRect left = Screen("Left")->availableGeometry();
  LatticeWindow* lattice = OpenWithDialogAt(left.topLeft());
  ASSERT_NE(lattice, nullptr);
  const QRect frame = lattice->frameGeometry();
  EXPECT_TRUE(left.contains(frame));
  EXPECT_EQ(frame.right(), left.right());
  EXPECT_LE(frame.width(), std::max(lattice->minimumSizeHint().width() + 40,
                                    left.width() - window.frameGeometry().width()));
}

}  // namespace
}  // namespace skerrit
