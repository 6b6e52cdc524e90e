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
  setCursor(Qt::ClosedHandCursor);
}

void LatticeCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_)
    return;
  const QPointF moved = event->position() - dragFrom_;
  dragFrom_ = event->position();
  view_ = Panned(view_, moved.x(), moved.y());
  update();
}

void LatticeCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  dragging_ = false;
  setCursor(Qt::OpenHandCursor);
}

}  // namespace skerrit
