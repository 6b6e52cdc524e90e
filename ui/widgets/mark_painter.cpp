#include "ui/widgets/mark_painter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "ui/widgets/picture_labels.h"

namespace skerrit {
namespace {

constexpr double kDotPixels = 3.5;        // radius of a mark's dot
constexpr double kKnownPixels = 5.5;      // radius of a known mark's ring
constexpr double kOtherRingPixels = 4.5;  // radius of the other crossing's ring
constexpr double kCrossPixels = 9.0;      // half the width of the readings' cross
constexpr double kLabelGapPixels = 3.0;   // between a dot and its name
// Names are kept apart on a grid of cells this wide, pixels.
constexpr int kCellPixels = 4;
// Marks this far outside the view are still drawn: their ellipse or name may reach in.
constexpr double kMarginPixels = 40.0;

const QColor kOk(25, 75, 165);
const QColor kCheck(225, 120, 0);
const QColor kKnown(20, 20, 20);
const QColor kHalo(246, 250, 252);

QColor StatusColour(MarkStatus status) {
  return status == MarkStatus::Check ? kCheck : kOk;
}

QPointF MapOf(GeoPosition position) {
  const MapPoint map = ToMap(position);
  return {map.x, map.y};
}

// Map metres to pixels of `view`, as ToScreen does.
struct MapToPixels {
  explicit MapToPixels(const MapView& view)
      : scale(view.pixelsPerMapMetre),
        x0(view.width / 2.0 - ToMap(view.centre).x * scale),
        y0(view.height / 2.0 + ToMap(view.centre).y * scale) {}
  QPointF operator()(QPointF map) const { return {x0 + map.x() * scale, y0 - map.y() * scale}; }
  double scale, x0, y0;
};

// A symbol drawn once at the device's pixel ratio and stamped at each mark,
// as an image, which can be painted off the GUI thread.
QImage StampImage(double radius, double ratio, const std::function<void(QPainter&)>& draw) {
  const int side = static_cast<int>(std::ceil((2.0 * radius + 3.0) * ratio));
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.translate(side / ratio / 2.0, side / ratio / 2.0);
  draw(painter);
  return image;
}

// The same as a pixmap, for the screen.
QPixmap Stamp(double radius, double ratio, const std::function<void(QPainter&)>& draw) {
  return QPixmap::fromImage(StampImage(radius, ratio, draw));
}

void DrawStamp(QPainter& painter, const QPixmap& stamp, QPointF at) {
  const QSizeF size = stamp.deviceIndependentSize();
  painter.drawPixmap(
      QPointF(std::round(at.x() - size.width() / 2.0), std::round(at.y() - size.height() / 2.0)),
      stamp);
}

// The dots of the marks in `view`, or with `areas` only those reaching into
// one of them.
void PaintDots(QPainter& painter, const MapView& view, const MarkSpots& spots,
               const std::vector<QRectF>* areas) {
  const MapToPixels toPixels(view);
  const QRectF area(-kMarginPixels, -kMarginPixels, view.width + 2 * kMarginPixels,
                    view.height + 2 * kMarginPixels);
  const QRectF dot_box(-kDotPixels - 1.0, -kDotPixels - 1.0, 2 * kDotPixels + 2.0,
                       2 * kDotPixels + 2.0);
  const auto wanted = [&](QPointF at) {
    if (areas == nullptr)
      return area.contains(at);
    return std::any_of(areas->begin(), areas->end(), [&](const QRectF& covered) {
      return covered.intersects(dot_box.translated(at));
    });
  };
  // Images, not pixmaps: this may run off the GUI thread.
  const double ratio = painter.device()->devicePixelRatioF();
  const auto dot = [ratio](const QColor& colour) {
    return StampImage(kDotPixels, ratio, [colour](QPainter& p) {
      p.setPen(QPen(colour.darker(150), 1.0));
      p.setBrush(colour);
      p.drawEllipse(QPointF(0, 0), kDotPixels, kDotPixels);
    });
  };
  // Made at the first dot of each colour: over the panels there is seldom one.
  std::optional<QImage> dots[2];
  for (const MarkSpot& spot : spots) {
    const QPointF at = toPixels(spot.map);
    if (!wanted(at))
      continue;
    std::optional<QImage>& made = dots[spot.check ? 1 : 0];
    if (!made)
      made = dot(spot.check ? kCheck : kOk);
    const QImage& stamp = *made;
    const QSizeF size = stamp.deviceIndependentSize();
    painter.drawImage(
        QPointF(std::round(at.x() - size.width() / 2.0), std::round(at.y() - size.height() / 2.0)),
        stamp);
  }
}

}  // namespace

void PaintMarkSpots(QPainter& painter, const MapView& view, const MarkSpots& spots) {
  const double mpp = MetresPerPixel(view);
  const MapToPixels toPixels(view);
  const QRectF area(-kMarginPixels, -kMarginPixels, view.width + 2 * kMarginPixels,
                    view.height + 2 * kMarginPixels);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const MarkSpot& spot : spots) {
    if (!spot.ellipse || spot.semiMajorMetres / mpp < kMarkEllipsePixels)
      continue;
    const QPointF at = toPixels(spot.map);
    if (!area.contains(at))
      continue;
    QColor fill = spot.check ? kCheck : kOk;
    const QPen pen(fill, 1.0);
    fill.setAlpha(35);
    painter.save();
    painter.translate(at);
    // Clockwise from north on the screen is clockwise from up.
    painter.rotate(spot.majorAzimuthDegrees);
    painter.setPen(pen);
    painter.setBrush(fill);
    painter.drawEllipse(QPointF(0, 0), std::max(1.0, spot.semiMinorMetres / mpp),
                        spot.semiMajorMetres / mpp);
    painter.restore();
  }
  PaintDots(painter, view, spots, nullptr);
  painter.restore();
}

void PaintMarkDotsOver(QPainter& painter, const MapView& view, const MarkSpots& spots,
                       const std::vector<QRectF>& areas) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  PaintDots(painter, view, spots, &areas);
  painter.restore();
}

void MarkPainter::SetMarks(std::vector<ChartMark> marks) {
  marks_ = std::move(marks);
  drawn_.clear();
  otherMap_.clear();
  auto spots = std::make_shared<MarkSpots>();
  const double none = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t n = 0; n < marks_.size(); ++n) {
    const ChartMark& mark = marks_[n];
    if (mark.status == MarkStatus::Error)
      continue;
    drawn_.push_back({MapOf(mark.position), n});
    otherMap_.push_back(mark.otherCrossing ? MapOf(*mark.otherCrossing) : QPointF(none, none));
    MarkSpot spot{drawn_.back().map, mark.status == MarkStatus::Check};
    if (mark.ellipse) {
      spot.ellipse = true;
      spot.semiMinorMetres = mark.ellipse->semiMinorMetres;
      spot.semiMajorMetres = mark.ellipse->semiMajorMetres;
      spot.majorAzimuthDegrees = mark.ellipse->majorAzimuthDegrees;
    }
    spots->push_back(spot);
  }
  spots_ = std::move(spots);
  nameWidths_.assign(drawn_.size(), std::numeric_limits<double>::quiet_NaN());
  visible_.clear();
}

void MarkPainter::SetKnownMarks(const std::vector<KnownMark>& known) {
  known_.clear();
  for (const KnownMark& mark : known)
    known_.push_back({MapOf(mark.position), QString::fromStdString(mark.name)});
}

void MarkPainter::Paint(QPainter& painter, const MapView& view, bool spots,
                        const std::vector<QRectF>& keepClear) {
  visible_.clear();
  knownVisible_.clear();
  labels_.clear();
  if (drawn_.empty() && known_.empty())
    return;
  painter.save();
  const MapToPixels toPixels(view);
  const QRectF area(-kMarginPixels, -kMarginPixels, view.width + 2 * kMarginPixels,
                    view.height + 2 * kMarginPixels);
  for (std::size_t n = 0; n < drawn_.size(); ++n) {
    const QPointF at = toPixels(drawn_[n].map);
    if (area.contains(at))
      visible_.emplace_back(at, n);
  }
  const double ratio = painter.device()->devicePixelRatioF();
  const QPixmap ring = Stamp(kOtherRingPixels, ratio, [](QPainter& p) {
    QColor faint = kOk;
    faint.setAlpha(110);
    p.setPen(QPen(faint, 1.0));
    p.drawEllipse(QPointF(0, 0), kOtherRingPixels, kOtherRingPixels);
  });
  // The other crossings first, under everything else, wherever their marks are.
  for (const QPointF& other : otherMap_) {
    if (std::isnan(other.x()))
      continue;
    const QPointF at = toPixels(other);
    if (area.contains(at))
      DrawStamp(painter, ring, at);
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (spots)
    PaintMarkSpots(painter, view, *spots_);

  if (!known_.empty()) {
    const QPixmap known = Stamp(kKnownPixels, ratio, [](QPainter& p) {
      p.setPen(QPen(kKnown, 1.4));
      p.setBrush(kHalo);
      p.drawEllipse(QPointF(0, 0), kKnownPixels, kKnownPixels);
      p.setPen(Qt::NoPen);
      p.setBrush(kKnown);
      p.drawEllipse(QPointF(0, 0), 1.6, 1.6);
    });
    for (std::size_t k = 0; k < known_.size(); ++k) {
      const QPointF at = toPixels(known_[k].map);
      if (!area.contains(at))
        continue;
      DrawStamp(painter, known, at);
      knownVisible_.emplace_back(at, k);
    }
  }
  PaintLabels(painter, view, keepClear);
  painter.restore();
}

// Each name right of its dot where it covers neither another name nor
// another mark's dot: the known marks' first, then the marks first in the
// file first.
void MarkPainter::PaintLabels(QPainter& painter, const MapView& view,
                              const std::vector<QRectF>& keepClear) {
  const int columns = view.width / kCellPixels + 1;
  const int rows = view.height / kCellPixels + 1;
  // What covers each cell: nothing, a name, or the dot of the mark of that index in drawn_.
  constexpr long kFree = -1;
  constexpr long kName = -2;
  std::vector<long> taken(static_cast<std::size_t>(columns * rows), kFree);
  // Whether `box` is free but for the dot of `own`; or, with an owner, takes it.
  const auto cells = [&](const QRectF& box, long own, std::optional<long> owner) {
    const int x0 = std::max(0, static_cast<int>(box.left()) / kCellPixels);
    const int x1 = std::min(columns - 1, static_cast<int>(box.right()) / kCellPixels);
    const int y0 = std::max(0, static_cast<int>(box.top()) / kCellPixels);
    const int y1 = std::min(rows - 1, static_cast<int>(box.bottom()) / kCellPixels);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        long& cell = taken[static_cast<std::size_t>(y * columns + x)];
        if (owner) {
          // A dot under another keeps the first mark's.
          if (cell == kFree || *owner == kName)
            cell = *owner;
        } else if (cell != kFree && cell != own)
          return false;
      }
    }
    return true;
  };
  // The names' sizes belong to the font they were measured in.
  if (painter.font() != namesFont_) {
    namesFont_ = painter.font();
    nameWidths_.assign(drawn_.size(), std::numeric_limits<double>::quiet_NaN());
  }
  const QFontMetricsF metrics(namesFont_);
  const QRectF view_area(0, 0, view.width, view.height);
  const QRectF dot_box(-kDotPixels, -kDotPixels, 2 * kDotPixels, 2 * kDotPixels);
  for (const auto& [at, n] : visible_) {
    if (view_area.contains(at))
      cells(dot_box.translated(at), kFree, static_cast<long>(n));
  }
  // A known mark's ring is owned past the marks' indices.
  const QRectF ring_box(-kKnownPixels, -kKnownPixels, 2 * kKnownPixels, 2 * kKnownPixels);
  const auto knownOwner = [this](std::size_t k) { return static_cast<long>(drawn_.size() + k); };
  for (const auto& [at, k] : knownVisible_) {
    if (view_area.contains(at))
      cells(ring_box.translated(at), kFree, knownOwner(k));
  }
  for (const QRectF& area : keepClear)
    cells(area, kFree, kName);
  HaloTexts& halos = HaloTextsOfThisThread();
  for (const auto& [at, k] : knownVisible_) {
    const QString& name = known_[k].name;
    if (name.isEmpty() || !view_area.contains(at))
      continue;
    const QRectF box(at.x() + kKnownPixels + kLabelGapPixels, at.y() - metrics.height() / 2.0,
                     metrics.horizontalAdvance(name), metrics.height());
    if (!view_area.contains(box) || !cells(box, knownOwner(k), std::nullopt))
      continue;
    cells(box, kFree, kName);
    labels_.push_back(box);
    halos.Paint(painter, {box.left(), box.top() + metrics.ascent()}, name, kKnown);
  }
  for (const auto& [at, n] : visible_) {
    const ChartMark& mark = marks_[drawn_[n].mark];
    if (mark.name.empty() || !view_area.contains(at))
      continue;
    // Where a box one pixel wide at the name's start is not free, the name's
    // is not either: a name is measured only where it might be written,
    // which spares crowded marks (10,000 in a view) some 3 us each.
    const QRectF start(at.x() + kDotPixels + kLabelGapPixels, at.y() - metrics.height() / 2.0, 1.0,
                       metrics.height());
    if (!view_area.contains(start) || !cells(start, static_cast<long>(n), std::nullopt))
      continue;
    // Measured once, laid out only where it is written.
    double& width = nameWidths_[n];
    if (std::isnan(width))
      width = metrics.horizontalAdvance(QString::fromStdString(mark.name));
    const QRectF box(at.x() + kDotPixels + kLabelGapPixels, at.y() - metrics.height() / 2.0, width,
                     metrics.height());
    if (!view_area.contains(box) || !cells(box, static_cast<long>(n), std::nullopt))
      continue;
    cells(box, kFree, kName);
    labels_.push_back(box);
    halos.Paint(painter, {box.left(), box.top() + metrics.ascent()},
                QString::fromStdString(mark.name), StatusColour(mark.status).darker(140));
  }
}

std::optional<std::size_t> MarkPainter::MarkAt(const MapView& view, QPointF at) const {
  const MapToPixels toPixels(view);
  std::optional<std::size_t> nearest;
  double best = kMarkPickPixels * kMarkPickPixels;
  for (const Drawn& drawn : drawn_) {
    const QPointF d = toPixels(drawn.map) - at;
    const double squared = QPointF::dotProduct(d, d);
    if (squared < best) {
      best = squared;
      nearest = drawn.mark;
    }
  }
  return nearest;
}

double PaintReadingsPosition(QPainter& painter, QPointF at) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kKnown, 1.6));
  painter.drawEllipse(at, kCrossPixels * 0.6, kCrossPixels * 0.6);
  painter.drawLine(at + QPointF(-kCrossPixels, 0), at + QPointF(kCrossPixels, 0));
  painter.drawLine(at + QPointF(0, -kCrossPixels), at + QPointF(0, kCrossPixels));
  painter.restore();
  return kCrossPixels;
}

}  // namespace skerrit
