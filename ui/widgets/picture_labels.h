// The lattice picture's texts: each label with the places it may take, set
// by ui/map/label_placement.h so that none covers another or a panel, and
// painted with a white halo so that it reads over the lines.
#pragma once

#include <QColor>
#include <QFontMetricsF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

#include "ui/map/label_placement.h"

class QPainter;

namespace skerrit {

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

// Places `labels` by priority on `placer` (which holds the panels and the
// marks) and paints those that got a place, in the painter's font (bold
// where a label says so); what was painted.
std::vector<PlacedLabel> PaintLabels(QPainter& painter, LabelPlacer& placer,
                                     const std::vector<PictureLabel>& labels);

}  // namespace skerrit
