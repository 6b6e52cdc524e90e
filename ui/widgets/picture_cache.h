// The lattice picture as the window paints it, each frame in little time.
// What moves with the map and costs most (the coast, the graticule's lines,
// the lattice's lines and the marks' dots, ellipses and rings, the known
// marks' symbols) is kept as an image of the view and the lines' margin on
// every side, which a drag or a repaint only shifts into place; the rest
// (the marks' names, the stations, the fix, the texts and the panels) is
// painted over it each time, as LatticePicture::PaintOverlay does. A view at
// another scale, of another chain or of other marks, and a drag that nears
// the image's edge, have a new image rendered off the GUI thread, while the
// old one, scaled or shifted, stands in; a new image that no longer fits the
// view when it is ready is dropped. A printer or a saved image is painted by
// LatticePicture::Paint itself, not through the image.
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <cstdint>
#include <memory>
#include <optional>

#include "ui/dialog/lattice_subject.h"
#include "ui/map/map_view.h"
#include "ui/widgets/lattice_picture.h"

class QFont;
class QPainter;

namespace skerrit {

class Coastline;

class PictureCache : public QObject {
  Q_OBJECT

 public:
  // `coast` may be null, as for LatticePicture.
  explicit PictureCache(const Coastline* coast, QObject* parent = nullptr);
  ~PictureCache() override;

  void SetSubject(const LatticeSubject& subject);
  const LatticeSubject& Subject() const { return picture_.Subject(); }

  // Paints `view` with what is ready and starts rendering what it lacks.
  void Paint(QPainter& painter, const MapView& view, const QFont& font);

  // Whether the last Paint showed the whole picture of its view, no stand-in.
  bool Complete() const { return complete_; }
  // Waits until no image is being rendered and takes the last one.
  void WaitForImage();

  // The picture whose lines the overlay is painted with, and its marks; for
  // painting it directly (a saved image): its lines are the image's while it fits.
  LatticePicture& Picture() { return picture_; }

 signals:
  // A new image was taken: the view should be painted again.
  void ImageReady();

 private:
  struct Job;

  // Where the image's top-left corner falls on `view`, pixels, when it is of
  // the view's scale and of what the picture shows now.
  std::optional<QPointF> ImageCorner(const MapView& view, double pixelRatio) const;
  // Whether the image covers `view` at whole pixels, well clear of its edges.
  bool Fits(const MapView& view, double pixelRatio, bool clearOfEdges) const;
  void PaintStandIn(QPainter& painter, const MapView& view, double pixelRatio) const;
  void Request(const MapView& view, double pixelRatio);
  void Start(const MapView& view, double pixelRatio);
  void Take();
  // Off the GUI thread: the job's own picture, prepared and painted into its image.
  static void Render(Job& job);

  const Coastline* coast_;
  LatticePicture picture_;
  // Counts the changes of what the image shows: the chain.
  std::uint64_t content_ = 0;

  QImage image_;
  MapView imageView_;  // the view the image is painted of, the margin included
  std::uint64_t imageContent_ = 0;
  std::shared_ptr<const MarkSpots> imageSpots_;  // the marks' dots, ellipses and rings in it

  QFutureWatcher<std::shared_ptr<Job>> watcher_;
  QFuture<std::shared_ptr<Job>> running_;
  bool busy_ = false;
  // The view of the last Paint while an image was being rendered.
  std::optional<std::pair<MapView, double>> wanted_;
  MapView lastView_;
  double lastPixelRatio_ = 1.0;
  bool complete_ = false;
};

}  // namespace skerrit
