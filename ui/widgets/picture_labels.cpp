#include "ui/widgets/picture_labels.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace skerrit {
namespace {

// The halo's width on each side of the glyphs' outline, pixels.
constexpr double kHaloPixels = 1.5;

}  // namespace

PixelRect TextBox(const QFontMetricsF& metrics, const QString& text, QPointF baseline) {
  return {baseline.x() - kHaloPixels, baseline.y() - metrics.ascent() - kHaloPixels,
          metrics.horizontalAdvance(text) + 2.0 * kHaloPixels,
          metrics.ascent() + metrics.descent() + 2.0 * kHaloPixels};
}

std::vector<PixelRect> PlacesBeside(const QFontMetricsF& metrics, const QString& text,
                                    QPointF anchor, double gap) {
  const PixelRect box = TextBox(metrics, text, QPointF());
  const std::array<PixelRect, 4> places =
      PlacesAround({anchor.x(), anchor.y()}, box.width, box.height, gap);
  return {places.begin(), places.end()};
}

PixelRect ToPixelRect(const QRectF& rect) {
  return {rect.left(), rect.top(), rect.width(), rect.height()};
}

void PaintHaloText(QPainter& painter, QPointF baseline, const QString& text, const QColor& ink) {
  QPainterPath path;
  path.addText(baseline, painter.font(), text);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.strokePath(
      path, QPen(Qt::white, 2.0 * kHaloPixels, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.fillPath(path, ink);
  painter.restore();
}

std::vector<PlacedLabel> PaintLabels(QPainter& painter, LabelPlacer& placer,
                                     const std::vector<PictureLabel>& labels) {
  std::vector<LabelRequest> requests;
  requests.reserve(labels.size());
  for (const PictureLabel& label : labels)
    requests.push_back({label.priority, label.places});
  const std::vector<std::optional<PixelRect>> placed = PlaceLabels(placer, requests);
  const QFont plain = painter.font();
  QFont bold = plain;
  bold.setBold(true);
  const QFontMetricsF plain_metrics(plain);
  const QFontMetricsF bold_metrics(bold);
  std::vector<PlacedLabel> painted;
  for (std::size_t n = 0; n < labels.size(); ++n) {
    if (!placed[n])
      continue;
    const PictureLabel& label = labels[n];
    painter.setFont(label.bold ? bold : plain);
    const double ascent = label.bold ? bold_metrics.ascent() : plain_metrics.ascent();
    PaintHaloText(painter,
                  QPointF(placed[n]->left + kHaloPixels, placed[n]->top + kHaloPixels + ascent),
                  label.text, label.ink);
    painted.push_back({label.text, *placed[n]});
  }
  painter.setFont(plain);
  return painted;
}

}  // namespace skerrit
