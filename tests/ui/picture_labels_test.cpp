// The labels' halo over a dark ground: a white outline round the ink, drawn
// from a stamp on a raster device and stroked through a scaling transform,
// and the stamp drawn again the same.
#include "ui/widgets/picture_labels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace skerrit {
namespace {

struct Counts {
  int white = 0;
  int ink = 0;
};

Counts Count(const QImage& image, const QColor& ink) {
  Counts counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      counts.white += pixel.lightness() > 240 ? 1 : 0;
      // The ink's own hue, whatever the antialiasing mixed in.
      counts.ink += pixel.red() > ink.red() / 2 && pixel.green() < 80 && pixel.blue() < 80 ? 1 : 0;
    }
  }
  return counts;
}

QImage Painted(double scale, HaloTexts& texts, const QColor& ink) {
  QImage image(120, 60, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setFont(QApplication::font());
  painter.scale(scale, scale);
  texts.Paint(painter, QPointF(10, 30) / scale, QStringLiteral("1C 45"), ink);
  return image;
}

TEST(PictureLabelsTest, TextsHaveAWhiteHalo) {
  const QColor ink(170, 0, 0);
  for (const double scale : {1.0, 1.01}) {
    SCOPED_TRACE(scale);
    HaloTexts texts;
    const QImage once = Painted(scale, texts, ink);
    const Counts counts = Count(once, ink);
    // The outline round every glyph is more than twice its ink.
    EXPECT_GT(counts.ink, 20);
    EXPECT_GT(counts.white, 2 * counts.ink);
    EXPECT_EQ(Painted(scale, texts, ink), once);
  }
}

}  // namespace
}  // namespace skerrit
