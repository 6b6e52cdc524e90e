/*
 * Turns dialog units into pixels for a font: the constructor measures the two base units once, and
 * every later conversion scales by them.
 */
#include "ui/dialog_units.h"

#include <QFontMetrics>
#include <QString>

namespace skerrit {
namespace {

// a * b / c rounded to the nearest, as MulDiv does for positive values.
int ScaleRounded(int a, int b, int c) {
  // Widened before multiplying, so that the product cannot overflow an int.
  const long long product = static_cast<long long>(a) * b;
  // Half the divisor rounds: 45 units at base width 7 give (315 + 2) / 4 = 79.
  return static_cast<int>((product + c / 2) / c);
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  baseWidth_ = (letters + 26) / 52;
  baseHeight_ = metrics.height();
}

int DialogUnits::X(int units) const {
  return ScaleRounded(units, baseWidth_, 4);
}

int DialogUnits::Y(int units) const {
  return ScaleRounded(units, baseHeight_, 8);
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  return QRect(X(x), Y(y), X(width), Y(height));
}

}  // namespace skerrit
