#include "ui/widgets/picture_cache.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPromise>
#include <QThreadPool>
#include <QTransform>
#include <cmath>
#include <utility>

#include "ui/map/lattice_scene.h"

namespace skerrit {
namespace {

// The image is rendered anew once the view comes closer to its edge than
// this share of its margin, so that a drag goes on over the new one.
constexpr double kRenewShareOfMargin = 0.5;
// An image shifted by at most this from whole pixels is shown as it is, pixels.
constexpr double kWholePixelSlack = 1e-3;

bool NearWhole(double value) {
  return std::fabs(value - std::round(value)) <= kWholePixelSlack;
}

}  // namespace

// What one rendering is asked for and what it gives.
struct PictureCache::Job {
  const Coastline* coast = nullptr;
  LatticeSubject subject;
  MapView view;
  double pixelRatio = 1.0;
  std::uint64_t content = 0;
  std::shared_ptr<const MarkSpots> spots;

  std::unique_ptr<LatticePicture> picture;  // prepared for `view`
  QImage image;
  MapView imageView;  // `view` and the lines' margin on every side
};

PictureCache::PictureCache(const Coastline* coast, QObject* parent)
    : QObject(parent), coast_(coast), picture_(coast) {
  connect(&watcher_, &QFutureWatcherBase::finished, this, &PictureCache::Take);
}

PictureCache::~PictureCache() {
  // The rendering goes on alone, on what its job holds.
  watcher_.disconnect(this);
}

void PictureCache::SetSubject(const LatticeSubject& subject) {
  if (subject.chain != picture_.Subject().chain)
    ++content_;
  picture_.SetSubject(subject);
}

std::optional<QPointF> PictureCache::ImageCorner(const MapView& view, double pixelRatio) const {
  if (image_.isNull() || imageContent_ != content_ ||
      imageView_.pixelsPerMapMetre != view.pixelsPerMapMetre ||
      image_.devicePixelRatio() != pixelRatio)
    return std::nullopt;
  const MapPoint image_centre = ToMap(imageView_.centre);
  const MapPoint centre = ToMap(view.centre);
  const double s = view.pixelsPerMapMetre;
  return QPointF(view.width / 2.0 + (image_centre.x - centre.x) * s - imageView_.width / 2.0,
                 view.height / 2.0 - (image_centre.y - centre.y) * s - imageView_.height / 2.0);
}

bool PictureCache::Fits(const MapView& view, double pixelRatio, bool clearOfEdges) const {
  const std::optional<QPointF> corner = ImageCorner(view, pixelRatio);
  if (!corner || imageSpots_ != picture_.Marks().Spots() || !NearWhole(corner->x() * pixelRatio) ||
      !NearWhole(corner->y() * pixelRatio))
    return false;
  const double keep =
      clearOfEdges ? kRenewShareOfMargin * (imageView_.width - view.width) / 2.0 : 0.0;
  const double slack = kWholePixelSlack;
  return corner->x() <= -keep + slack && corner->y() <= -keep + slack &&
         corner->x() + imageView_.width >= view.width + keep - slack &&
         corner->y() + imageView_.height >= view.height + keep - slack;
}

void PictureCache::Paint(QPainter& painter, const MapView& view, const QFont& font) {
  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  lastView_ = view;
  lastPixelRatio_ = ratio;
  if (view.width <= 0 || view.height <= 0 || !(view.pixelsPerMapMetre > 0.0))
    return;
  const bool fits = Fits(view, ratio, false);
  if (fits) {
    const QPointF corner = *ImageCorner(view, ratio);
    painter.drawImage(
        QPointF(std::round(corner.x() * ratio) / ratio, std::round(corner.y() * ratio) / ratio),
        image_);
  } else {
    PaintStandIn(painter, view, ratio);
  }
  complete_ = fits && picture_.Covers(view);
  if (!complete_ || !Fits(view, ratio, true))
    Request(view, ratio);
  picture_.PaintOverlay(painter, view, font);
}

// The image under the view's transform, wherever it is of the same chain:
// shifted by a fraction of a pixel, moved out of the view in part, or
// at another scale.
void PictureCache::PaintStandIn(QPainter& painter, const MapView& view, double pixelRatio) const {
  painter.fillRect(QRectF(0, 0, view.width, view.height), PictureSeaColour());
  if (image_.isNull() || imageContent_ != content_ || image_.devicePixelRatio() != pixelRatio)
    return;
  const MapPoint image_centre = ToMap(imageView_.centre);
  const MapPoint centre = ToMap(view.centre);
  const double s = view.pixelsPerMapMetre;
  const double k = s / imageView_.pixelsPerMapMetre;
  const QTransform to_view(
      k, 0.0, 0.0, k,
      view.width / 2.0 + (image_centre.x - centre.x) * s - imageView_.width / 2.0 * k,
      view.height / 2.0 - (image_centre.y - centre.y) * s - imageView_.height / 2.0 * k);
  painter.save();
  painter.setClipRect(QRectF(0, 0, view.width, view.height));
  painter.setTransform(to_view, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(QPointF(0, 0), image_);
  painter.restore();
}

void PictureCache::Request(const MapView& view, double pixelRatio) {
  if (busy_) {
    wanted_ = std::make_pair(view, pixelRatio);
    return;
  }
  Start(view, pixelRatio);
}

void PictureCache::Start(const MapView& view, double pixelRatio) {
  auto job = std::make_shared<Job>();
  job->coast = coast_;
  job->subject = picture_.Subject();
  job->spots = picture_.Marks().Spots();
  job->view = view;
  job->pixelRatio = pixelRatio;
  job->content = content_;
  auto promise = std::make_shared<QPromise<std::shared_ptr<Job>>>();
  running_ = promise->future();
  promise->start();
  busy_ = true;
  QThreadPool::globalInstance()->start([promise, job] {
    Render(*job);
    promise->addResult(job);
    promise->finish();
  });
  watcher_.setFuture(running_);
}

void PictureCache::WaitForImage() {
  while (busy_) {
    running_.waitForFinished();
    Take();
  }
}

// A new image is taken if it is still of what the picture shows, at the
// scale of the last view painted; else it is dropped.
void PictureCache::Take() {
  if (!busy_ || !running_.isFinished())
    return;
  const std::shared_ptr<Job> job = running_.result();
  busy_ = false;
  running_ = {};
  const bool current = job->content == content_ && job->pixelRatio == lastPixelRatio_ &&
                       job->view.pixelsPerMapMetre == lastView_.pixelsPerMapMetre;
  if (current) {
    image_ = std::move(job->image);
    imageView_ = job->imageView;
    imageContent_ = job->content;
    imageSpots_ = job->spots;
    picture_.AdoptPrepared(std::move(*job->picture));
  }
  if (wanted_) {
    const auto [view, ratio] = *wanted_;
    wanted_.reset();
    if (!Fits(view, ratio, true) || !picture_.Covers(view))
      Start(view, ratio);
  }
  if (current)
    emit ImageReady();
}

void PictureCache::Render(Job& job) {
  job.picture = std::make_unique<LatticePicture>(job.coast);
  job.picture->SetSubject(job.subject);
  job.picture->Prepare(job.view);
  // Whole pixels inside the lines' margin, so that the lines cover the image.
  const int margin = static_cast<int>(std::floor(LinesMarginPixels(job.view)));
  job.imageView = Resized(job.view, job.view.width + 2 * margin, job.view.height + 2 * margin);
  job.image = QImage(static_cast<int>(std::ceil(job.imageView.width * job.pixelRatio)),
                     static_cast<int>(std::ceil(job.imageView.height * job.pixelRatio)),
                     QImage::Format_RGB32);
  job.image.setDevicePixelRatio(job.pixelRatio);
  {
    QPainter painter(&job.image);
    job.picture->PaintMap(painter, job.imageView);
  }
  PaintMarkSpotsInto(job.image, job.imageView, *job.spots);
}

}  // namespace skerrit
