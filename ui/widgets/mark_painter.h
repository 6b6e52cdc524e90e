// The user's marks on the lattice picture: each converted mark of a file as a
// dot in the colour of its status (ok, check) with its name where the name
// fits, its 95 % ellipse once the scale shows it, and the other crossing of a
// two-reading fix as a faint ring; the known marks as circled dots; and the
// position whose readings the dialog computed. Map points are computed once,
// when the marks are set, and each paint draws only what lies in the view.
#pragma once

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/calibration.h"
#include "ui/chart/chart_mark.h"
#include "ui/map/map_view.h"

class QPainter;

namespace skerrit {

// A click this close to a mark picks it, pixels.
inline constexpr double kMarkPickPixels = 8.0;
// An ellipse is drawn once its semi-major axis spans this much, pixels.
inline constexpr double kMarkEllipsePixels = 3.0;

// What of the marks moves with the map and costs most to draw (10,000 dots
// some 1 ms, as many rotated ellipses some 25 ms, 100,000 rings some 12 ms):
// the drawn marks' dots and 95 % ellipses, the rings of their other
// crossings and the known marks' symbols. The window keeps them in its image
// of the map. Made once for the marks of a file and the known marks, and
// never changed.
struct MarkSpot {
  QPointF map;           // the mark, map metres (ToMap)
  bool check = false;    // in the colour of a mark to be checked
  bool ellipse = false;  // with the ellipse below
  double semiMinorMetres = 0.0;
  double semiMajorMetres = 0.0;
  double majorAzimuthDegrees = 0.0;  // clockwise from north
};
struct MarkSpots {
  std::vector<MarkSpot> marks;
  std::vector<QPointF> otherCrossings;  // of the marks with one, map metres
  std::vector<QPointF> known;           // the known marks, map metres
};

// Paints the ellipses that the scale of `view` shows (kMarkEllipsePixels),
// the dots, the rings of the other crossings and over them the known marks'
// symbols, of the marks in `view`; safe off the GUI thread.
void PaintMarkSpots(QPainter& painter, const MapView& view, const MarkSpots& spots);

// The same into `image`, an image of `view` at the image's device pixel
// ratio with no painter open on it, in bands of its rows painted on threads
// of their own (up to 8, one for each 5,000 marks; 100,000 marks' ellipses
// take some 200 ms on one thread): every pixel as PaintMarkSpots paints it,
// but for the odd antialiased pixel at the edge of a large ellipse across
// two bands, two levels of 255 apart at most.
void PaintMarkSpotsInto(QImage& image, const MapView& view, const MarkSpots& spots);

// Paints again, clipped to `areas` (pixels), what PaintMarkSpots painted
// there but the ellipses, over what was painted there since (the picture's
// panels): no dot or symbol is hidden.
void PaintMarkSpotsOver(QPainter& painter, const MapView& view, const MarkSpots& spots,
                        const std::vector<QRectF>& areas);

class MarkPainter {
 public:
  // The marks of a file, refused ones included (they are not drawn).
  void SetMarks(std::vector<ChartMark> marks);
  const std::vector<ChartMark>& Marks() const { return marks_; }

  // Known marks: a position and a name each, drawn in a symbol of their own.
  void SetKnownMarks(const std::vector<KnownMark>& known);
  std::size_t KnownMarkCount() const { return known_.size(); }

  // Paints the marks that lie in `view`, in the painter's font: their
  // Spots() too with `spots`, else those are painted by PaintMarkSpots.
  // No name is written over `keepClear` (the picture's panels), pixels.
  void Paint(QPainter& painter, const MapView& view, bool spots = true,
             const std::vector<QRectF>& keepClear = {});

  // The dots, ellipses and rings of the marks and the known marks' symbols;
  // new with each SetMarks and SetKnownMarks.
  const std::shared_ptr<const MarkSpots>& Spots() const { return spots_; }

  // Where the last paint wrote the marks' names and the known marks', pixels.
  const std::vector<QRectF>& LabelBoxes() const { return labels_; }

  // The index in Marks() of the drawn mark nearest to `at` (pixels) within
  // kMarkPickPixels, or none.
  std::optional<std::size_t> MarkAt(const MapView& view, QPointF at) const;

 private:
  struct Drawn {
    QPointF map;  // map metres (ToMap)
    std::size_t mark = 0;
  };
  struct Known {
    QPointF map;
    QString name;
  };
  void PaintLabels(QPainter& painter, const MapView& view, const std::vector<QRectF>& keepClear);

  std::vector<ChartMark> marks_;
  std::vector<Drawn> drawn_;  // the converted marks
  std::vector<Known> known_;
  std::shared_ptr<const MarkSpots> spots_ = std::make_shared<const MarkSpots>();
  // Names measured once in namesFont_, on first use, by index in drawn_ and
  // in known_, with the font's height and ascent, pixels.
  struct NamesMetrics {
    double height = 0.0, ascent = 0.0;
  };
  QFont namesFont_;
  std::optional<NamesMetrics> namesMetrics_;
  std::vector<double> nameWidths_;   // NaN until measured
  std::vector<QString> names_;       // empty until measured
  std::vector<char> named_;          // whether the mark has a name
  std::vector<double> knownWidths_;  // NaN until measured
  // What covers each cell of the names' grid, kept from paint to paint.
  std::vector<std::int32_t> cells_;
  // The screen points of the last paint's marks in the view, by index in
  // drawn_, and of its known marks, by index in known_.
  std::vector<std::pair<QPointF, std::size_t>> visible_;
  std::vector<std::pair<QPointF, std::size_t>> knownVisible_;
  std::vector<QRectF> labels_;
};

// The position whose readings were computed: a circled cross, labelled
// "Position" by the picture. Returns how far the cross reaches from `at`,
// pixels.
double PaintReadingsPosition(QPainter& painter, QPointF at);

}  // namespace skerrit
