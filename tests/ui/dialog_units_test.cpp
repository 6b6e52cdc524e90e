// Template positions in dialog units become pixels of the dialog's font.
#include "ui/widgets/dialog_units.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "ui/widgets/fix_dialog_window.h"

namespace skerrit {
namespace {

// Base units 6 x 13 are those of an 8-point sans serif at 96 dots per inch:
// the template's 185 x 110 units then give the classic 278 x 179 pixels.
TEST(DialogUnits, RoundToTheNearestPixel) {
  const DialogUnits units(6, 13);
  EXPECT_EQ(units.X(185), 278);  // 277.5
  EXPECT_EQ(units.Y(110), 179);  // 178.75
  EXPECT_EQ(units.X(1), 2);      // 1.5
  EXPECT_EQ(units.Y(1), 2);      // 1.625
  EXPECT_EQ(units.Y(3), 5);      // 4.875
  EXPECT_EQ(units.Rect(11, 12, 45, 12), QRect(17, 20, 68, 20));
}

// Twice the font, twice the window, and every control in the same place
// relative to it.
TEST(DialogUnits, WindowKeepsItsProportionsWithAnyFont) {
  const QFont standard = QApplication::font();
  QFont large = standard;
  large.setPointSizeF(standard.pointSizeF() * 2);
  QApplication::setFont(large);
  const FixDialogWindow largeWindow;
  QApplication::setFont(standard);
  const FixDialogWindow window;

  EXPECT_NEAR(double(largeWindow.width()) / window.width(), 2.0, 0.25);
  EXPECT_NEAR(double(largeWindow.height()) / window.height(), 2.0, 0.25);
  for (ControlId control : {ControlId::Chain, ControlId::Purple, ControlId::FixLon,
                            ControlId::Wgs84, ControlId::Exit}) {
    const QRect small = window.Control(control)->geometry();
    const QRect big = largeWindow.Control(control)->geometry();
    EXPECT_NEAR(double(big.right()) / largeWindow.width(), double(small.right()) / window.width(),
                0.02)
        << static_cast<int>(control);
    EXPECT_NEAR(double(big.bottom()) / largeWindow.height(),
                double(small.bottom()) / window.height(), 0.02)
        << static_cast<int>(control);
  }
}

}  // namespace
}  // namespace skerrit
