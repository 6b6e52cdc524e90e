// The program's icon and the colour marks of the reading fields, from the Qt
// resources (res/skerrit.qrc).
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include "engine/pattern.h"

namespace skerrit {

// The application icon: a 32 x 32 and a 16 x 16 image.
QIcon ApplicationIcon();

// The 7 x 7 marks of the red, green and purple fields.
QPixmap PatternMark(Pattern pattern);

// The colour of a pattern's mark, in which the lattice picture draws its lines.
QColor PatternColour(Pattern pattern);

}  // namespace skerrit
