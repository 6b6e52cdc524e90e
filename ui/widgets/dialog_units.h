// Dialog units: positions and sizes of a dialog template, measured in
// quarters of the font's average character width and eighths of its height,
// so that a window keeps its proportions with any font.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace skerrit {

class DialogUnits {
 public:
  // Base units of `font`: the average width of the 52 Latin letters,
  // rounded, and the font's height.
  explicit DialogUnits(const QFont& font);
  DialogUnits(int baseWidth, int baseHeight) : baseWidth_(baseWidth), baseHeight_(baseHeight) {}

  int X(int units) const;  // pixels
  int Y(int units) const;  // pixels
  QRect Rect(int x, int y, int width, int height) const;

 private:
  int baseWidth_;   // pixels per 4 horizontal units
  int baseHeight_;  // pixels per 8 vertical units
};

// A static text of a template, placed in dialog units: plain text (an "&" is
// shown and marks no mnemonic), and never cut: it takes at least the size
// its text needs.
QLabel* AddStaticText(QWidget* parent, const DialogUnits& units, const QString& text, int x, int y,
                      int width, int height);

}  // namespace skerrit
