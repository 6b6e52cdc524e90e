// The lattice picture's texts: each label with the places it may take, set
// by ui/map/label_placement.h so that none covers another or a panel, and
// painted with a white halo so that it reads over the lines.
#pragma once

#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

#include "ui/map/label_placement.h"

class QPainter;

namespace skerrit {

// The halo's width on each side of the glyphs' outline, pixels.
inline constexpr double kHaloPixels = 1.5;

struct PictureLabel {
  QString text;
  QColor ink;
  bool bold = false;
  int priority = 0;  // lower is placed first
  // The text's box at each place it may take, pixels, in order of preference.
  std::vector<PixelRect> places;
};

// A label as it was painted.
struct PlacedLabel {
  QString text;
  PixelRect box;  // pixels
};

// The box of `text` in `metrics` with its baseline's left end at `baseline`,
// its halo included, pixels.
PixelRect TextBox(const QFontMetricsF& metrics, const QString& text, QPointF baseline);

// The box of `text` beside a mark at `anchor`, `gap` pixels clear of it:
// right, left, above, below.
std::vector<PixelRect> PlacesBeside(const QFontMetricsF& metrics, const QString& text,
                                    QPointF anchor, double gap);

PixelRect ToPixelRect(const QRectF& rect);

// `text` with its baseline's left end at `baseline` in `ink`, outlined in
// white a pixel and a half wide, in the painter's font.
void PaintHaloText(QPainter& painter, QPointF baseline, const QString& text, const QColor& ink);

// Halo texts painted once each into a stamp as PaintHaloText paints them,
// and drawn from it from then on: the outline costs some 65 us a label, a
// stamp under 2 us. On a device that is not a raster, or through a scaling
// transform (a printer, a PDF, an SVG), each is painted as PaintHaloText
// does.
class HaloTexts {
 public:
  void Paint(QPainter& painter, QPointF baseline, const QString& text, const QColor& ink);

 private:
  struct Stamp {
    QImage image;
    QPointF offset;  // from the baseline's left end to the image's corner, pixels
  };
  // Enough for every lane number, zone and name of a picture; past it the
  // stamps start again.
  static constexpr qsizetype kMostStamps = 4000;
  QHash<QString, Stamp> stamps_;  // by font, ink and text
  double ratio_ = 0.0;            // the device pixel ratio they were made for
};

// The stamps every picture of this thread shares, so that a new picture
// finds the lane numbers and the names of the last one ready.
HaloTexts& HaloTextsOfThisThread();

// Places `labels` by priority on `placer` (which holds the panels and the
// marks) and paints those that got a place through `texts`, in the
// painter's font (bold where a label says so); what was painted.
std::vector<PlacedLabel> PaintLabels(QPainter& painter, LabelPlacer& placer,
                                     const std::vector<PictureLabel>& labels, HaloTexts& texts);

}  // namespace skerrit
