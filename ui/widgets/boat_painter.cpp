/*
 * Paints the track, the target and the boat over a lattice picture of the same view, in that
 * order, so that the boat lies on top. Positions go through the view's projection to pixels, while
 * the sizes of hull and ring follow the line height of the painter's font and so don't change with
 * the zoom. The painter's state is saved first and restored last, so the caller's pen, brush, clip
 * and transform survive.
 */
#include "ui/widgets/boat_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <vector>

namespace skerrit {
namespace {

const QColor kBoat(200, 30, 40);
const QColor kStaleBoat(140, 140, 140);
const QColor kTrack(200, 30, 40, 150);
const QColor kTarget(20, 20, 20);
const QColor kHalo(255, 255, 255, 220);

// The hull's length and the target's ring, in heights of the font's line.
constexpr double kHullLines = 1.4;
constexpr double kTargetLines = 0.6;
// The track's points drawn at least this far apart, pixels.
constexpr double kTrackStepPixels = 1.0;

QPointF Screen(const MapView& view, GeoPosition position) {
  const ScreenPoint point = ToScreen(view, position);
  return {point.x, point.y};
}

void PaintTrack(QPainter& painter, const MapView& view, const BoatLayer& layer, double line) {
  if (layer.track == nullptr || layer.track->Points().empty())
    return;
  // Points closer than a pixel to the last one drawn add nothing to see.
  QPainterPath path;
  QPointF last;
  bool first = true;
  // Distance is measured from the last point drawn, not the last one seen, so slow movement still
  // adds up: with steps of 0.4 pixels along x, every third point is drawn, at 1.2. A break starts
  // a new subpath however near it is.
  for (const TrackPoint& point : layer.track->Points()) {
    const QPointF at = Screen(view, point.position);
    if (first || point.breaksBefore) {
      path.moveTo(at);
    } else if ((at - last).manhattanLength() >= kTrackStepPixels) {
      path.lineTo(at);
    } else {
      continue;
    }
    last = at;
    first = false;
  }
  // Joins the track to the boat, past any last points skipped as too close; a stale position gets
  // no such line.
  if (layer.boat && layer.boat->current)
    path.lineTo(Screen(view, layer.boat->position));
  painter.setPen(
      QPen(kTrack, std::max(1.5, line / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}

void PaintTarget(QPainter& painter, const MapView& view, const BoatLayer& layer, double line) {
  if (!layer.target)
    return;
  const QPointF at = Screen(view, *layer.target);
  const double ring = kTargetLines * line;
  if (layer.boat) {
    QPen dashed(kTarget, 1.2, Qt::DashLine);
    painter.setPen(dashed);
    painter.drawLine(Screen(view, layer.boat->position), at);
  }
  painter.setBrush(Qt::NoBrush);
  // The wide halo goes under the dark ring and shows 1.1 pixels on either side of it, (4.0 - 1.8)
  // / 2.
  painter.setPen(QPen(kHalo, 4.0));
  painter.drawEllipse(at, ring, ring);
  painter.setPen(QPen(kTarget, 1.8));
  painter.drawEllipse(at, ring, ring);
  // Four ticks cross the ring and leave its middle open: a ring of 10 pixels has them from 4 to 16
  // pixels out.
  painter.drawLine(at - QPointF(ring * 1.6, 0), at - QPointF(ring * 0.4, 0));
  painter.drawLine(at + QPointF(ring * 0.4, 0), at + QPointF(ring * 1.6, 0));
  painter.drawLine(at - QPointF(0, ring * 1.6), at - QPointF(0, ring * 0.4));
  painter.drawLine(at + QPointF(0, ring * 0.4), at + QPointF(0, ring * 1.6));
}

void PaintBoat(QPainter& painter, const MapView& view, const BoatOnChart& boat, double line) {
  const QPointF at = Screen(view, boat.position);
  const QColor fill = boat.current ? kBoat : kStaleBoat;
  const double length = kHullLines * line;
  painter.setPen(QPen(boat.current ? fill.darker(160) : fill.darker(130), 1.2,
                      boat.current ? Qt::SolidLine : Qt::DashLine));
  painter.setBrush(boat.current ? fill : QColor(fill.red(), fill.green(), fill.blue(), 110));
  // Without a finite course there is no heading to turn the hull to, so a disc stands in.
  if (!boat.courseDegrees || !std::isfinite(*boat.courseDegrees)) {
    painter.drawEllipse(at, length / 3.0, length / 3.0);
    return;
  }
  // The hull drawn pointing north, turned to the course: its bow half a
  // length ahead of the position, its stern a third behind.
  const QPolygonF hull({QPointF(0, -length / 2), QPointF(length / 4.5, length / 6),
                        QPointF(length / 6, length / 3), QPointF(-length / 6, length / 3),
                        QPointF(-length / 4.5, length / 6)});
  painter.save();
  // Moved before it is turned, so that the hull turns about the position itself. With y down,
  // positive angles run clockwise as courses do: 90 puts the bow to the right, east.
  painter.translate(at);
  painter.rotate(*boat.courseDegrees);
  painter.drawPolygon(hull);
  painter.restore();
}

}  // namespace

void PaintBoatLayer(QPainter& painter, const MapView& view, const BoatLayer& layer) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setClipRect(QRectF(0, 0, view.width, view.height));
  const double line = QFontMetricsF(painter.font()).height();
  PaintTrack(painter, view, layer, line);
  PaintTarget(painter, view, layer, line);
  if (layer.boat)
    PaintBoat(painter, view, *layer.boat, line);
  painter.restore();
}

}  // namespace skerrit
