// The lattice picture: the lines of a chain's patterns around the dialog's
// position in the view's Mercator projection, with the coast, the stations,
// the graticule, a scale bar, and the fix with its ellipse and the other
// crossing. It paints on any QPainter: the window's canvas and a saved image
// alike.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <optional>
#include <vector>

#include "engine/lattice_lines.h"
#include "engine/prepared_chain.h"
#include "ui/dialog/lattice_subject.h"
#include "ui/map/label_placement.h"
#include "ui/map/lattice_scene.h"
#include "ui/map/map_view.h"
#include "ui/widgets/mark_painter.h"
#include "ui/widgets/picture_labels.h"

class QFontMetricsF;
class QPainter;

namespace skerrit {

class Coastline;

// How a picture is painted on a device other than the screen.
struct PaintStyle {
  // Device dots of one of the view's pixels: the width of a line that keeps
  // its width whatever the transform (the coast, the lattice lines).
  double dotsPerPixel = 1.0;
  // The graticule's lines at whole WGS84 minutes, shifted by the dialog's
  // fixed shift, in place of the chains' datum's.
  bool graticuleOnWgs84 = false;
  // The coast and the lines handed to the painter in pixels, not in map
  // metres through a transform: an SVG keeps six digits of a number (metres
  // from the equator would lose up to 10 m), and its readers need not keep a
  // line's width whatever the transform.
  bool linesInPixels = false;
};

// The sea's colour, under everything else.
QColor PictureSeaColour();

class LatticePicture {
 public:
  // `coast` may be null: the picture is then drawn without a coast.
  explicit LatticePicture(const Coastline* coast);

  void SetSubject(const LatticeSubject& subject);
  const LatticeSubject& Subject() const { return subject_; }
  // The marks of a file and the known marks, drawn over the lines.
  MarkPainter& Marks() { return marks_; }
  const MarkPainter& Marks() const { return marks_; }

  // Paints the whole picture of `view` in `font`.
  void Paint(QPainter& painter, const MapView& view, const QFont& font,
             const PaintStyle& style = {});

  // The labels of the last paint where they were painted, and its panels
  // (the scale bar, the legend), pixels.
  const std::vector<PlacedLabel>& PlacedLabels() const { return placedLabels_; }
  const std::vector<PixelRect>& Panels() const { return panels_; }

  // The same in parts, for a window that keeps what moves with the map as an
  // image: Prepare computes the lines and the coast over the view and
  // LinesMarginPixels on every side (unless those of an earlier view cover
  // it at the same scale), PaintMap paints the coast, the graticule's lines,
  // the lattice's lines and the marks' dots, ellipses, rings and symbols
  // (MarkSpots), and PaintOverlay the rest (the marks' names, the stations,
  // the fix, the texts and the panels) over them. The two paint with what
  // was prepared last, computing nothing: `view` may then be any view at that scale inside what was
  // prepared (PaintMap's as wide as all of it).
  void Prepare(const MapView& view);
  void PaintMap(QPainter& painter, const MapView& view) const;
  void PaintOverlay(QPainter& painter, const MapView& view, const QFont& font);
  // Whether the lines prepared last are those of `view`'s scale and cover it.
  bool Covers(const MapView& view) const;
  // Takes what `other`, a picture of the same chain, prepared last (its
  // lines, coast and graticule), as if this one had prepared it; the rest of
  // this picture stays.
  void AdoptPrepared(LatticePicture&& other);

 private:
  // The scene of `view`, and its lines' map points where it made them anew.
  void UpdateLines(const MapView& view);
  void UpdateCoast();
  void PaintCoast(QPainter& painter, const MapView& view) const;
  void PaintGraticule(QPainter& painter, const MapView& view) const;
  // Each adds its texts to `labels`, to be placed and painted last; the
  // marks take their symbols' areas on `placer`.
  void AddGraticuleLabels(const QPainter& painter, const MapView& view,
                          std::vector<PictureLabel>& labels) const;
  void PaintLines(QPainter& painter, const MapView& view) const;
  void AddEdgeLabels(const QPainter& painter, const MapView& view,
                     std::vector<PictureLabel>& labels) const;
  void PaintMarks(QPainter& painter, const MapView& view, LabelPlacer& placer,
                  std::vector<PictureLabel>& labels) const;
  // The panels, and the area each takes, pixels, known before it is painted.
  void PaintScaleBar(QPainter& painter, const MapView& view) const;
  QRectF ScaleBarPanel(const QFontMetricsF& metrics, const MapView& view) const;
  void PaintLegend(QPainter& painter, const MapView& view) const;
  QRectF LegendPanel(const QFontMetricsF& metrics, const MapView& view) const;

  const Coastline* coast_;
  LatticeSubject subject_;
  std::optional<PreparedChain> chain_;
  MarkPainter marks_;

  // What the last paint drew of the lattice, over a region wider than its
  // view, reused while later views stay inside it at the same scale; and the
  // points of its lines in map metres (ToMap), drawn through the view's
  // transform: of each pattern, of each line.
  LatticeScene scene_;
  std::vector<std::vector<QPolygonF>> mapLines_;
  // The coast over the scene's region on the chain's datum: the area inside
  // each level of shore, and the shores.
  QPainterPath coastAreas_[4];
  std::vector<QPolygonF> shores_;
  bool coastValid_ = false;
  PaintStyle style_;  // of the paint under way

  std::vector<PlacedLabel> placedLabels_;
  std::vector<PixelRect> panels_;
};

}  // namespace skerrit
