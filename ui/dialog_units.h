// Dialog units: positions and sizes of a dialog template, measured in
// quarters of the font's average character width and eighths of its height,
// so that a window keeps its proportions with any font.
#pragma once

#include <QFont>
#include <QRect>

namespace skerrit {

class DialogUnits {
 public:
  // Base units of `font`, measured as the Windows dialog manager does: the
  // average width of the 52 Latin letters, rounded, and the font's height.
  explicit DialogUnits(const QFont& font);
  DialogUnits(int baseWidth, int baseHeight) : baseWidth_(baseWidth), baseHeight_(baseHeight) {}

  int X(int units) const;  // pixels
  int Y(int units) const;  // pixels
  QRect Rect(int x, int y, int width, int height) const;

 private:
  int baseWidth_;   // pixels per 4 horizontal units
  int baseHeight_;  // pixels per 8 vertical units
};

}  // namespace skerrit
