#include "ui/widgets/lattice_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "ui/map/coastline.h"

namespace skerrit {
namespace {

// One notch of the wheel (120 eighths of a degree) zooms by this.
constexpr double kZoomPerNotch = 1.25;
constexpr double kWheelNotch = 120.0;
// The view leaves the boat once a drag has gone this far, pixels.
constexpr double kDragAwayPixels = 4.0;

}  // namespace

LatticeCanvas::LatticeCanvas(QWidget* parent) : QWidget(parent), cache_(InstalledCoast()) {
  connect(&cache_, &PictureCache::ImageReady, this, qOverload<>(&QWidget::update));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::OpenHandCursor);
  setFocusPolicy(Qt::WheelFocus);
}

void LatticeCanvas::SetSubject(const LatticeSubject& subject, bool recentre) {
  cache_.SetSubject(subject);
  if (recentre || view_.pixelsPerMapMetre == 0.0)
    view_ = ViewAround(subject.centre, kLatticeViewSideMetres, width(), height());
  update();
}

QImage LatticeCanvas::Render() {
  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  cache_.Picture().Paint(painter, view_, font());
  return image;
}

void LatticeCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  cache_.Paint(painter, view_, font());
  if (boat_.boat || boat_.target) {
    painter.setFont(font());
    PaintBoatLayer(painter, view_, boat_);
  }
}

void LatticeCanvas::SetBoat(const BoatLayer& layer) {
  boat_ = layer;
  if (followBoat_ && boat_.boat && view_.pixelsPerMapMetre > 0.0 && !dragging_) {
    // By whole device pixels, as a drag moves it: the picture's image is then
    // only shifted, never rendered again for a fraction of a pixel. Held
    // inside the area of positions as a drag is.
    const ScreenPoint at = ToScreen(view_, boat_.boat->position);
    const double ratio = devicePixelRatioF();
    const double dx = std::round((view_.width / 2.0 - at.x) * ratio) / ratio;
    const double dy = std::round((view_.height / 2.0 - at.y) * ratio) / ratio;
    if (dx != 0.0 || dy != 0.0)
      view_ = Panned(view_, dx, dy);
  }
  update();
}

void LatticeCanvas::FollowBoat() {
  followBoat_ = true;
  SetBoat(boat_);
}

void LatticeCanvas::resizeEvent(QResizeEvent* event) {
  view_ = Resized(view_, width(), height());
  QWidget::resizeEvent(event);
}

void LatticeCanvas::wheelEvent(QWheelEvent* event) {
  const double notches = event->angleDelta().y() / kWheelNotch;
  if (notches == 0.0)
    return;
  const QPointF at = event->position();
  view_ = ZoomedAbout(view_, {at.x(), at.y()}, std::pow(kZoomPerNotch, notches));
  update();
  event->accept();
}

void LatticeCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  dragging_ = true;
  dragFrom_ = event->position();
  pressedAt_ = dragFrom_;
  setCursor(Qt::ClosedHandCursor);
}

void LatticeCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_)
    return;
  const QPointF moved = event->position() - dragFrom_;
  dragFrom_ = event->position();
  if (moved.isNull())
    return;
  view_ = Panned(view_, moved.x(), moved.y());
  // A click's jitter is not a drag away from the boat.
  if (followBoat_ && boat_.boat &&
      (event->position() - pressedAt_).manhattanLength() >= kDragAwayPixels) {
    followBoat_ = false;
    emit boatLeft();
  }
  update();
}

void LatticeCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  dragging_ = false;
  setCursor(Qt::OpenHandCursor);
}

}  // namespace skerrit
