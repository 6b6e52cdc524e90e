/*
 * Turns labels with candidate boxes into painted texts with a white halo that do not cover each
 * other. PaintLabels asks the placer for one box per label, works back from the box to the
 * baseline and hands the text to HaloTexts, which either strokes the outline directly or draws a
 * cached image of it. TextBox fixes the geometry that the rest relies on: the box is the text's
 * advance and height with the halo added on every side. Callers should therefore measure a label's
 * places with the font it will be painted in, bold included.
 */
#include "ui/widgets/picture_labels.h"

#include <QFont>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>

namespace skerrit {
PixelRect TextBox(const QFontMetricsF& metrics, const QString& text, QPointF baseline) {
  return {baseline.x() - kHaloPixels, baseline.y() - metrics.ascent() - kHaloPixels,
          metrics.horizontalAdvance(text) + 2.0 * kHaloPixels,
          metrics.ascent() + metrics.descent() + 2.0 * kHaloPixels};
}

std::vector<PixelRect> PlacesBeside(const QFontMetricsF& metrics, const QString& text,
                                    QPointF anchor, double gap) {
  // Only the width and height are used, so the baseline given here does not matter.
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
  // The pen is centred on the outline, so a width of 3 puts 1.5 pixels outside the glyphs; the
  // inner half is covered by the text drawn afterwards, which must come second.
  painter.strokePath(
      path, QPen(Qt::white, 2.0 * kHaloPixels, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The text itself as text, so that a PDF or an SVG keeps it searchable.
  painter.setPen(ink);
  painter.drawText(baseline, text);
  painter.restore();
}

void HaloTexts::Paint(QPainter& painter, QPointF baseline, const QString& text, const QColor& ink) {
  // A stamp only where it lands pixel for pixel: a raster device, unscaled.
  if (painter.paintEngine() == nullptr || painter.paintEngine()->type() != QPaintEngine::Raster ||
      painter.worldTransform().type() > QTransform::TxTranslate) {
    PaintHaloText(painter, baseline, text, ink);
    return;
  }
  const double ratio = painter.device()->devicePixelRatioF();
  // The ratio is not part of the key, so a change of it has to empty the whole cache. The size is
  // tested before an insertion, so the cache can reach one more than the limit before it is
  // emptied.
  if (ratio != ratio_ || stamps_.size() > kMostStamps) {
    stamps_.clear();
    ratio_ = ratio;
  }
  // The zero characters keep font, ink and text apart, so that two different combinations cannot
  // run together into the same key.
  const QString key =
      painter.font().key() + QChar(0) + QString::number(ink.rgba()) + QChar(0) + text;
  auto found = stamps_.find(key);
  if (found == stamps_.end()) {
    const QFontMetricsF metrics(painter.font());
    const PixelRect box = TextBox(metrics, text, QPointF());
    // A pixel more on every side for the antialiasing's edge.
    Stamp stamp;
    // With a left edge of -1.5 the offset is floor(-1.5) - 1 = -3. The image is 3 wider than the
    // box, which leaves 1.5 pixels free on both sides; the offset is whole so that the stamp lands
    // on whole pixels.
    stamp.offset = QPointF(std::floor(box.left) - 1.0, std::floor(box.top) - 1.0);
    stamp.image = QImage(static_cast<int>(std::ceil((box.width + 3.0) * ratio)),
                         static_cast<int>(std::ceil((box.height + 3.0) * ratio)),
                         QImage::Format_ARGB32_Premultiplied);
    stamp.image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels until it is filled.
    stamp.image.fill(Qt::transparent);
    QPainter stamp_painter(&stamp.image);
    stamp_painter.setFont(painter.font());
    // Drawing at minus the offset puts the baseline's left end where the offset, added again
    // below, expects it.
    PaintHaloText(stamp_painter, -stamp.offset, text, ink);
    // The painter must let go of the image before the image is moved into the hash.
    stamp_painter.end();
    found = stamps_.insert(key, std::move(stamp));
  }
  // Whole pixels, as the stamp was drawn.
  const QPointF at(std::round(baseline.x()), std::round(baseline.y()));
  painter.drawImage(at + found->offset, found->image);
}

HaloTexts& HaloTextsOfThisThread() {
  // One cache per thread, so the hash needs no lock.
  thread_local HaloTexts texts;
  return texts;
}

std::vector<PlacedLabel> PaintLabels(QPainter& painter, LabelPlacer& placer,
                                     const std::vector<PictureLabel>& labels, HaloTexts& texts) {
  // Requests keep the order of the labels, so placed[n] answers labels[n].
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
    // Undoes TextBox: with an ascent of 10 and a baseline at 100 the box's top is 88.5, and 88.5 +
    // 1.5 + 10 gives 100 again.
    texts.Paint(painter,
                QPointF(placed[n]->left + kHaloPixels, placed[n]->top + kHaloPixels + ascent),
                label.text, label.ink);
    painted.push_back({label.text, *placed[n]});
  }
  painter.setFont(plain);
  return painted;
}

}  // namespace skerrit
