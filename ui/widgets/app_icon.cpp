#include "ui/widgets/app_icon.h"

#include <QImage>
#include <QString>

#include <optional>

#include "palette/pattern_colours.h"

// The resources live in a static library: their registration must be
// referenced, or the linker leaves it out.
static void RegisterResources() {
  Q_INIT_RESOURCE(skerrit);
}

namespace skerrit {
namespace {

void EnsureResources() {
  static const bool registered = (RegisterResources(), true);
  (void)registered;
}

}  // namespace

QIcon ApplicationIcon() {
  EnsureResources();
  QIcon icon;
  icon.addPixmap(QPixmap(QStringLiteral(":/skerrit/skerrit_32.xpm")));
  icon.addPixmap(QPixmap(QStringLiteral(":/skerrit/skerrit_16.xpm")));
  return icon;
}

QPixmap PatternMark(Pattern pattern) {
  EnsureResources();
  switch (pattern) {
    case Pattern::Red:
      return QPixmap(QStringLiteral(":/skerrit/mark_red.xpm"));
    case Pattern::Green:
      return QPixmap(QStringLiteral(":/skerrit/mark_green.xpm"));
    default:
      return QPixmap(QStringLiteral(":/skerrit/mark_purple.xpm"));
  }
}

// The mark's middle pixel, so that the picture and the marks never differ.
QColor PatternColour(Pattern pattern) {
  const Rgb colour = ColourOf(pattern).value_or(Rgb{});
  return QColor(colour.red, colour.green, colour.blue);
}

}  // namespace skerrit
