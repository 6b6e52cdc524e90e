// The canvas of the window "Decca-gitter": the lattice picture of a view,
// zoomed with the wheel about the mouse and moved by dragging, painted
// through the picture's cache. Views in pixels as ui/map/map_view.h takes
// them.
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include "ui/dialog/lattice_subject.h"
#include "ui/map/map_view.h"
#include "ui/widgets/boat_painter.h"
#include "ui/widgets/lattice_picture.h"
#include "ui/widgets/picture_cache.h"

namespace skerrit {

// The side of the view a window opens with and a new fix brings back, metres.
inline constexpr double kLatticeViewSideMetres = 40000.0;

class LatticeCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit LatticeCanvas(QWidget* parent);

  void SetSubject(const LatticeSubject& subject, bool recentre);
  const MapView& View() const { return view_; }
  void SetView(const MapView& view) {
    view_ = view;
    update();
  }
  LatticePicture& Picture() { return cache_.Picture(); }
  // What the canvas paints with: the picture, kept as an image while it fits.
  PictureCache& Cache() { return cache_; }

  // The whole picture of the view, painted directly.
  QImage Render();

  // The boat, its track and its target drawn over the picture; while the
  // view follows the boat, centred on it.
  void SetBoat(const BoatLayer& layer);
  const BoatLayer& Boat() const { return boat_; }
  // Whether the view follows the boat: from the start, until the user drags
  // the picture; on again, centred on the boat at once.
  bool FollowsBoat() const { return followBoat_; }
  void FollowBoat();

 signals:
  // The user dragged the picture away from the boat.
  void boatLeft();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  PictureCache cache_;
  MapView view_;
  QPointF dragFrom_;
  QPointF pressedAt_;
  bool dragging_ = false;
  BoatLayer boat_;
  bool followBoat_ = true;
};

}  // namespace skerrit
