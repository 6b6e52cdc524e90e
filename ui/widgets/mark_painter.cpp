#include "ui/widgets/mark_painter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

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
// How far a symbol's stamp, put at whole pixels, may paint from its mark, and
// an ellipse past its semi-major axis (its pen and the antialiasing), pixels.
constexpr double kDotReachPixels = kDotPixels + 4.0;
constexpr double kRingReachPixels = kOtherRingPixels + 4.0;
constexpr double kKnownReachPixels = kKnownPixels + 4.0;
constexpr double kEllipseEdgePixels = 2.0;
// The marks' dots and ellipses are painted into the window's image in bands
// on as many threads, one band for this many marks, at most kMostSpotBands.
constexpr std::size_t kSpotsPerBand = 5000;
constexpr std::size_t kMostSpotBands = 8;
constexpr int kBandOverlapRows = 16;  // device pixels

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

// A mark's dot in the colour of its status, stamped at each mark.
QImage DotImage(const QColor& colour, double ratio) {
  return StampImage(kDotPixels, ratio, [colour](QPainter& p) {
    p.setPen(QPen(colour.darker(150), 1.0));
    p.setBrush(colour);
    p.drawEllipse(QPointF(0, 0), kDotPixels, kDotPixels);
  });
}

// The faint ring at the other crossing of a two-reading fix.
QImage OtherRingImage(double ratio) {
  return StampImage(kOtherRingPixels, ratio, [](QPainter& p) {
    QColor faint = kOk;
    faint.setAlpha(110);
    p.setPen(QPen(faint, 1.0));
    p.drawEllipse(QPointF(0, 0), kOtherRingPixels, kOtherRingPixels);
  });
}

// A known mark: a dark dot in a light ring.
QImage KnownImage(double ratio) {
  return StampImage(kKnownPixels, ratio, [](QPainter& p) {
    p.setPen(QPen(kKnown, 1.4));
    p.setBrush(kHalo);
    p.drawEllipse(QPointF(0, 0), kKnownPixels, kKnownPixels);
    p.setPen(Qt::NoPen);
    p.setBrush(kKnown);
    p.drawEllipse(QPointF(0, 0), 1.6, 1.6);
  });
}

// At whole pixels, as the symbol was drawn into its stamp.
void DrawStamp(QPainter& painter, const QImage& stamp, QPointF at) {
  const QSizeF size = stamp.deviceIndependentSize();
  painter.drawImage(
      QPointF(std::round(at.x() - size.width() / 2.0), std::round(at.y() - size.height() / 2.0)),
      stamp);
}

// What reaches into `area` (pixels), with the margin a symbol may reach out
// from its point; inline, as QRectF::contains is not, for 100,000 marks a paint.
bool Near(QPointF at, const QRectF& area, double margin = 0.0) {
  return at.x() >= area.left() - margin && at.x() <= area.right() + margin &&
         at.y() >= area.top() - margin && at.y() <= area.bottom() + margin;
}

// Each stamp at the points of `map` in `area` that may touch `band` (pixels).
void StampEach(QPainter& painter, const QImage& stamp, const std::vector<QPointF>& map,
               const MapToPixels& toPixels, const QRectF& area, const QRectF& band, double reach) {
  for (const QPointF& point : map) {
    const QPointF at = toPixels(point);
    if (Near(at, area) && Near(at, band, reach))
      DrawStamp(painter, stamp, at);
  }
}

// The ellipses that the scale of `view` shows, the dots, the rings of the
// other crossings and the known marks' symbols, of the marks in `view` and
// its margin that may touch `band` (pixels); the painter paints nothing
// outside the band. Images, not pixmaps: this runs off the GUI thread.
void PaintSpotsIn(QPainter& painter, const MapView& view, const MarkSpots& spots,
                  const QRectF& band, double ratio) {
  const double mpp = MetresPerPixel(view);
  const MapToPixels toPixels(view);
  const QRectF area(-kMarginPixels, -kMarginPixels, view.width + 2 * kMarginPixels,
                    view.height + 2 * kMarginPixels);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The pen and the brush set once for each run of one colour, and the
  // transform set whole, not saved and restored: the same ellipses at some
  // 2 us each instead of 2.6.
  const QTransform base = painter.worldTransform();
  std::optional<bool> inked;  // the colour set: of a mark to be checked
  for (const MarkSpot& spot : spots.marks) {
    const double semi_major = spot.semiMajorMetres / mpp;
    if (!spot.ellipse || semi_major < kMarkEllipsePixels)
      continue;
    const double semi_minor = std::max(1.0, spot.semiMinorMetres / mpp);
    const QPointF at = toPixels(spot.map);
    if (!Near(at, area) || !Near(at, band, std::max(semi_major, semi_minor) + kEllipseEdgePixels))
      continue;
    if (inked != spot.check) {
      QColor fill = spot.check ? kCheck : kOk;
      painter.setPen(QPen(fill, 1.0));
      fill.setAlpha(35);
      painter.setBrush(fill);
      inked = spot.check;
    }
    QTransform at_mark = base;
    at_mark.translate(at.x(), at.y());
    // Clockwise from north on the screen is clockwise from up.
    at_mark.rotate(spot.majorAzimuthDegrees);
    painter.setWorldTransform(at_mark);
    painter.drawEllipse(QPointF(0, 0), semi_minor, semi_major);
  }
  painter.restore();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QImage dots[2] = {DotImage(kOk, ratio), DotImage(kCheck, ratio)};
  for (const MarkSpot& spot : spots.marks) {
    const QPointF at = toPixels(spot.map);
    if (Near(at, area) && Near(at, band, kDotReachPixels))
      DrawStamp(painter, dots[spot.check ? 1 : 0], at);
  }
  if (!spots.otherCrossings.empty())
    StampEach(painter, OtherRingImage(ratio), spots.otherCrossings, toPixels, area, band,
              kRingReachPixels);
  if (!spots.known.empty())
    StampEach(painter, KnownImage(ratio), spots.known, toPixels, area, band, kKnownReachPixels);
  painter.restore();
}

}  // namespace

void PaintMarkSpots(QPainter& painter, const MapView& view, const MarkSpots& spots) {
  PaintSpotsIn(painter, view, spots,
               QRectF(-kMarginPixels, -kMarginPixels, view.width + 2 * kMarginPixels,
                      view.height + 2 * kMarginPixels),
               painter.device()->devicePixelRatioF());
}

void PaintMarkSpotsInto(QImage& image, const MapView& view, const MarkSpots& spots) {
  const std::size_t count = spots.marks.size() + spots.otherCrossings.size() + spots.known.size();
  if (count == 0 || image.isNull())
    return;
  const int most = static_cast<int>(
      std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), kMostSpotBands,
                             count / kSpotsPerBand + 1, static_cast<std::size_t>(image.height())}));
  const double ratio = image.devicePixelRatio();
  if (most == 1) {
    QPainter painter(&image);
    PaintMarkSpots(painter, view, spots);
    return;
  }
  const int rows = image.height();
  // Each band's painter on a copy of its rows of `image` and kBandOverlapRows
  // more on either side, scaled to the device's pixels and moved up by the
  // rows above, whole pixels: the same transform to the last bit but for
  // the whole rows taken off. Every pixel of its own rows is then painted as
  // one painter over the whole image paints it, but for the odd pixel at the
  // edge of a large ellipse across two bands, rounded apart by two levels of
  // 255 at most (Qt strokes a curve that lies outside the device as a
  // straight line, which may reach into it: hence the rows on either side;
  // a clip would change how the edges are antialiased). The bands read
  // `image` while they paint and are copied into it once all are done.
  struct Band {
    int top = 0, bottom = 0;  // its own rows of `image`
    int first = 0;            // the row of `image` at the copy's first
    QImage copy;
  };
  std::vector<Band> bands(static_cast<std::size_t>(most));
  const auto paintBand = [&](Band& band) {
    const int last = std::min(rows, band.bottom + kBandOverlapRows);
    band.first = std::max(0, band.top - kBandOverlapRows);
    band.copy = std::as_const(image).copy(0, band.first, image.width(), last - band.first);
    band.copy.setDevicePixelRatio(1.0);
    QPainter painter(&band.copy);
    painter.setWorldTransform(QTransform(ratio, 0.0, 0.0, ratio, 0.0, -band.first));
    PaintSpotsIn(painter, view, spots,
                 QRectF(0.0, band.top / ratio, view.width, (band.bottom - band.top) / ratio),
                 ratio);
  };
  std::vector<std::thread> others;
  for (int n = 0; n < most; ++n) {
    Band& band = bands[static_cast<std::size_t>(n)];
    band.top = rows * n / most;
    band.bottom = rows * (n + 1) / most;
    if (n > 0)
      others.emplace_back(paintBand, std::ref(band));
  }
  paintBand(bands.front());
  for (std::thread& other : others)
    other.join();
  const qsizetype line = image.bytesPerLine();
  uchar* const bits = image.bits();
  for (const Band& band : bands) {
    for (int row = band.top; row < band.bottom; ++row)
      std::memcpy(bits + row * line, band.copy.constScanLine(row - band.first),
                  static_cast<std::size_t>(line));
  }
}

void PaintMarkSpotsOver(QPainter& painter, const MapView& view, const MarkSpots& spots,
                        const std::vector<QRectF>& areas) {
  if (areas.empty())
    return;
  // The areas' bounds first: most marks lie far from every panel.
  QRectF bounds;
  QRegion clip;
  for (const QRectF& covered : areas) {
    bounds = bounds.united(covered);
    clip += covered.toAlignedRect();
  }
  const MapToPixels toPixels(view);
  const double ratio = painter.device()->devicePixelRatioF();
  const auto reaching = [&](QPointF at, double reach) {
    if (!Near(at, bounds, reach))
      return false;
    const QRectF box(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach);
    return std::any_of(areas.begin(), areas.end(),
                       [&](const QRectF& covered) { return covered.intersects(box); });
  };
  // Each stamp made at its first use: over the panels there is seldom one.
  std::optional<QImage> ring, dots[2], known;
  painter.save();
  painter.setClipRegion(clip, Qt::IntersectClip);
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const MarkSpot& spot : spots.marks) {
    const QPointF at = toPixels(spot.map);
    if (!reaching(at, kDotReachPixels))
      continue;
    std::optional<QImage>& made = dots[spot.check ? 1 : 0];
    if (!made)
      made = DotImage(spot.check ? kCheck : kOk, ratio);
    DrawStamp(painter, *made, at);
  }
  const auto stampEach = [&](const std::vector<QPointF>& points, double reach,
                             std::optional<QImage>& made, QImage (*make)(double)) {
    for (const QPointF& point : points) {
      const QPointF at = toPixels(point);
      if (!reaching(at, reach))
        continue;
      if (!made)
        made = make(ratio);
      DrawStamp(painter, *made, at);
    }
  };
  stampEach(spots.otherCrossings, kRingReachPixels, ring, OtherRingImage);
  stampEach(spots.known, kKnownReachPixels, known, KnownImage);
  painter.restore();
}

void MarkPainter::SetMarks(std::vector<ChartMark> marks) {
  marks_ = std::move(marks);
  drawn_.clear();
  auto spots = std::make_shared<MarkSpots>();
  for (std::size_t n = 0; n < marks_.size(); ++n) {
    const ChartMark& mark = marks_[n];
    if (mark.status == MarkStatus::Error)
      continue;
    drawn_.push_back({MapOf(mark.position), n});
    if (mark.otherCrossing)
      spots->otherCrossings.push_back(MapOf(*mark.otherCrossing));
    MarkSpot spot{drawn_.back().map, mark.status == MarkStatus::Check};
    if (mark.ellipse) {
      spot.ellipse = true;
      spot.semiMinorMetres = mark.ellipse->semiMinorMetres;
      spot.semiMajorMetres = mark.ellipse->semiMajorMetres;
      spot.majorAzimuthDegrees = mark.ellipse->majorAzimuthDegrees;
    }
    spots->marks.push_back(spot);
  }
  spots->known = spots_->known;
  spots_ = std::move(spots);
  nameWidths_.assign(drawn_.size(), std::numeric_limits<double>::quiet_NaN());
  names_.assign(drawn_.size(), QString());
  named_.clear();
  for (const Drawn& drawn : drawn_)
    named_.push_back(!marks_[drawn.mark].name.empty());
  visible_.clear();
}

void MarkPainter::SetKnownMarks(const std::vector<KnownMark>& known) {
  known_.clear();
  auto spots = std::make_shared<MarkSpots>();
  spots->marks = spots_->marks;
  spots->otherCrossings = spots_->otherCrossings;
  for (const KnownMark& mark : known) {
    known_.push_back({MapOf(mark.position), QString::fromStdString(mark.name)});
    spots->known.push_back(known_.back().map);
  }
  spots_ = std::move(spots);
  knownWidths_.assign(known_.size(), std::numeric_limits<double>::quiet_NaN());
  knownVisible_.clear();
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
    if (Near(at, area))
      visible_.emplace_back(at, n);
  }
  for (std::size_t k = 0; k < known_.size(); ++k) {
    const QPointF at = toPixels(known_[k].map);
    if (Near(at, area))
      knownVisible_.emplace_back(at, k);
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (spots)
    PaintMarkSpots(painter, view, *spots_);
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
  constexpr std::int32_t kFree = -1;
  constexpr std::int32_t kName = -2;
  cells_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), kFree);
  const auto cell = [&](int x, int y) -> std::int32_t& {
    return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                  static_cast<std::size_t>(x)];
  };
  struct CellRange {
    int x0, x1, y0, y1;
  };
  const auto range = [&](const QRectF& box) {
    return CellRange{std::max(0, static_cast<int>(box.left()) / kCellPixels),
                     std::min(columns - 1, static_cast<int>(box.right()) / kCellPixels),
                     std::max(0, static_cast<int>(box.top()) / kCellPixels),
                     std::min(rows - 1, static_cast<int>(box.bottom()) / kCellPixels)};
  };
  // Whether `box` is free but for the dot of `own`.
  const auto free = [&](const QRectF& box, std::int32_t own) {
    const CellRange r = range(box);
    for (int y = r.y0; y <= r.y1; ++y) {
      for (int x = r.x0; x <= r.x1; ++x) {
        const std::int32_t taken = cell(x, y);
        if (taken != kFree && taken != own)
          return false;
      }
    }
    return true;
  };
  // Takes `box` for `owner`: a name takes every cell, a dot those still free
  // (a dot under another keeps the first mark's).
  const auto take = [&](const QRectF& box, std::int32_t owner) {
    const CellRange r = range(box);
    for (int y = r.y0; y <= r.y1; ++y) {
      for (int x = r.x0; x <= r.x1; ++x) {
        std::int32_t& taken = cell(x, y);
        if (taken == kFree || owner == kName)
          taken = owner;
      }
    }
  };
  // Whether the cell of a name's start at the height of its mark at `at` is
  // another's: then the name's box is not free either. Asked before any
  // box is made, so that crowded marks (100,000 in a view) cost a look each.
  const auto startTaken = [&](double left, QPointF at, std::int32_t own) {
    const int x = static_cast<int>(left) / kCellPixels;
    if (x >= columns)
      return true;  // right of the view
    const std::int32_t taken = cell(x, static_cast<int>(at.y()) / kCellPixels);
    return taken != kFree && taken != own;
  };
  // The names' sizes belong to the font they were measured in.
  if (painter.font() != namesFont_ || !namesMetrics_) {
    namesFont_ = painter.font();
    const QFontMetricsF metrics(namesFont_);
    namesMetrics_ = NamesMetrics{metrics.height(), metrics.ascent()};
    nameWidths_.assign(drawn_.size(), std::numeric_limits<double>::quiet_NaN());
    knownWidths_.assign(known_.size(), std::numeric_limits<double>::quiet_NaN());
  }
  const double height = namesMetrics_->height;
  const double ascent = namesMetrics_->ascent;
  const QRectF view_area(0, 0, view.width, view.height);
  const QRectF dot_box(-kDotPixels, -kDotPixels, 2 * kDotPixels, 2 * kDotPixels);
  for (const auto& [at, n] : visible_) {
    if (Near(at, view_area))
      take(dot_box.translated(at), static_cast<std::int32_t>(n));
  }
  // A known mark's ring is owned past the marks' indices.
  const QRectF ring_box(-kKnownPixels, -kKnownPixels, 2 * kKnownPixels, 2 * kKnownPixels);
  const auto knownOwner = [this](std::size_t k) {
    return static_cast<std::int32_t>(drawn_.size() + k);
  };
  for (const auto& [at, k] : knownVisible_) {
    if (Near(at, view_area))
      take(ring_box.translated(at), knownOwner(k));
  }
  for (const QRectF& area : keepClear)
    take(area, kName);
  HaloTexts& halos = HaloTextsOfThisThread();
  const QFontMetricsF metrics(namesFont_);
  for (const auto& [at, k] : knownVisible_) {
    const QString& name = known_[k].name;
    const double left = at.x() + kKnownPixels + kLabelGapPixels;
    if (name.isEmpty() || !Near(at, view_area) || startTaken(left, at, knownOwner(k)))
      continue;
    double& width = knownWidths_[k];
    if (std::isnan(width))
      width = metrics.horizontalAdvance(name);
    const QRectF box(left, at.y() - height / 2.0, width, height);
    if (!view_area.contains(box) || !free(box, knownOwner(k)))
      continue;
    take(box, kName);
    labels_.push_back(box);
    halos.Paint(painter, {box.left(), box.top() + ascent}, name, kKnown);
  }
  for (const auto& [at, n] : visible_) {
    const double left = at.x() + kDotPixels + kLabelGapPixels;
    if (!named_[n] || !Near(at, view_area) || startTaken(left, at, static_cast<std::int32_t>(n)))
      continue;
    // Where a box one pixel wide at the name's start is not free, the name's
    // is not either: a name is measured only where it might be written.
    const QRectF start(left, at.y() - height / 2.0, 1.0, height);
    if (!view_area.contains(start) || !free(start, static_cast<std::int32_t>(n)))
      continue;
    // Measured once, laid out only where it is written.
    QString& name = names_[n];
    double& width = nameWidths_[n];
    if (std::isnan(width)) {
      name = QString::fromStdString(marks_[drawn_[n].mark].name);
      width = metrics.horizontalAdvance(name);
    }
    const QRectF box(left, at.y() - height / 2.0, width, height);
    if (!view_area.contains(box) || !free(box, static_cast<std::int32_t>(n)))
      continue;
    take(box, kName);
    labels_.push_back(box);
    halos.Paint(painter, {box.left(), box.top() + ascent}, name,
                StatusColour(marks_[drawn_[n].mark].status).darker(140));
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
