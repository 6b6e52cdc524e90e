/*
 * Converts dialog units, quarters of an average letter's width and eighths of the font's height,
 * to pixels, so that a layout grows with its font. The constructor measures the font once, and
 * each later conversion scales by those two numbers.
 */
#include "ui/widgets/dialog_units.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace skerrit {
namespace {

// a * b / c rounded to the nearest, as MulDiv does for positive values.
int ScaleRounded(int a, int b, int c) {
  // Widened before multiplying so the product cannot overflow an int. 45 units at a base width of
  // 7 give (315 + 2) / 4 = 79.
  const long long product = static_cast<long long>(a) * b;
  return static_cast<int>((product + c / 2) / c);
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The mean of 52 letters, rounded by adding half: 400 pixels give 426 / 52 = 8.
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

QLabel* AddStaticText(QWidget* parent, const DialogUnits& units, const QString& text, int x, int y,
                      int width, int height) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  QRect area = units.Rect(x, y, width, height);
  // Grows right and down only, so longer text is not cut off and its corner stays put.
  area.setWidth(std::max(area.width(), label->sizeHint().width()));
  area.setHeight(std::max(area.height(), label->sizeHint().height()));
  label->setGeometry(area);
  return label;
}

}  // namespace skerrit
