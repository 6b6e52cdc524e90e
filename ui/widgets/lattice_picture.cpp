#include "ui/widgets/lattice_picture.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <string>

#include "datum/fixed_shift.h"
#include "engine/geo_box.h"
#include "engine/units.h"
#include "text/pattern_words.h"
#include "ui/map/chart_sheet.h"
#include "ui/map/coastline.h"
#include "ui/widgets/app_icon.h"
#include "ui/widgets/picture_labels.h"

namespace skerrit {
namespace {

// The graticule's dashes and the gaps between them, pixels, counted from
// the map's origin so that they move with the map and a picture kept as an
// image, shifted, shows them where a new painting would.
constexpr double kDashPixels = 4.0;
constexpr double kDashGapPixels = 2.0;
constexpr double kMarkPixels = 7.0;  // half the width of a cross

const QColor kSea(246, 250, 252);
const QColor kLand(236, 230, 212);
const QColor kCoast(90, 70, 40);
const QColor kGraticule(150, 160, 170);
const QColor kInk(20, 20, 20);

// The order in which labels take their places: what the user asked about
// first, the numbers along the edges last.
enum LabelPriority : int {
  kFixLabel,
  kApproximateLabel,
  kOtherCrossingLabel,
  kStationLabel,
  kGraticuleLabel,
  kZoneLabel,
  kLaneLabel,
};

// The legend's heading: "Kæde 7B".
QString LegendTitle(ChainId chain) {
  return QStringLiteral("Kæde ") + QString::fromUtf8(std::string(ChainName(chain)));
}

// A graticule position, in the graticule's own datum, where it lies on the
// chains' datum.
GeoPosition GraticuleOnChains(GeoPosition position, bool onWgs84) {
  return onWgs84 ? datum::FixedShifted(position, datum::ShiftWay::FromWgs84) : position;
}

QPointF ToPoint(const ScreenPoint& point) {
  return {point.x, point.y};
}

QPointF Screen(const MapView& view, GeoPosition position) {
  return ToPoint(ToScreen(view, position));
}

QPointF MapOf(GeoPosition position) {
  const MapPoint map = ToMap(position);
  return {map.x, map.y};
}

// The coast's WGS84 back to the chain's datum by the dialog's shift.
QPointF MapOfWgs84(GeoPosition position) {
  return MapOf(CoastPointOnChainsDatum(position));
}

// The dashes of a graticule line along one axis of the screen, from `from`
// to `to` at `across`, counted from `origin`, where the map's 0 falls.
QVector<QLineF> Dashes(double origin, double from, double to, double across, bool horizontal) {
  constexpr double kPeriod = kDashPixels + kDashGapPixels;
  QVector<QLineF> dashes;
  for (double start = origin + std::floor((from - origin) / kPeriod) * kPeriod; start < to;
       start += kPeriod) {
    const double end = start + kDashPixels;
    dashes.push_back(horizontal ? QLineF(start, across, end, across)
                                : QLineF(across, start, across, end));
  }
  return dashes;
}

QTransform MapToScreenTransform(const MapView& view) {
  const MapPoint c = ToMap(view.centre);
  const double s = view.pixelsPerMapMetre;
  return QTransform(s, 0.0, 0.0, -s, view.width / 2.0 - c.x * s, view.height / 2.0 + c.y * s);
}

// What is kept in map metres, drawn through the view's transform; or, with
// `style.linesInPixels`, mapped to pixels first and drawn without it.
class Mapped {
 public:
  Mapped(QPainter& painter, const MapView& view, const PaintStyle& style)
      : transform_(MapToScreenTransform(view)), inPixels_(style.linesInPixels) {
    if (!inPixels_)
      painter.setTransform(transform_);
  }
  QPolygonF operator()(const QPolygonF& points) const {
    return inPixels_ ? transform_.map(points) : points;
  }
  QPainterPath operator()(const QPainterPath& path) const {
    return inPixels_ ? transform_.map(path) : path;
  }

 private:
  QTransform transform_;
  bool inPixels_;
};

// A pen whose width is pixels whatever the transform.
QPen ScreenPen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(colour, width, style);
  pen.setCosmetic(true);
  return pen;
}

// A label with the one place it may take.
PictureLabel FixedLabel(const QString& text, const QColor& ink, int priority,
                        const QFontMetricsF& metrics, QPointF baseline, bool bold = false) {
  return {text, ink, bold, priority, {TextBox(metrics, text, baseline)}};
}

// The places of a mark's label: beside it `gap` pixels out, then beside the
// fix's cross and a line farther, for a mark at or near the fix.
std::vector<PixelRect> MarkPlaces(const QFontMetricsF& metrics, const QString& text, QPointF at,
                                  double gap) {
  std::vector<PixelRect> places;
  for (const double out : {gap, 2 * kMarkPixels + 2, 2 * kMarkPixels + 2 + metrics.height()}) {
    const std::vector<PixelRect> ring = PlacesBeside(metrics, text, at, out);
    places.insert(places.end(), ring.begin(), ring.end());
  }
  return places;
}

// A mark's symbol, `half` pixels about `at`, kept clear of labels.
void TakeMark(LabelPlacer& placer, QPointF at, double half) {
  placer.Take({at.x() - half, at.y() - half, 2.0 * half, 2.0 * half});
}

// How far a label at an edge keeps its text in from the edge, halo
// included, pixels: as far as the halo reaches, and half a pixel more.
constexpr double kEdgeLabelInset = kHaloPixels + 0.5;

// How far a text reaches from its baseline's left end, pixels: the advance
// or the ink, whichever reaches farther, and as high and low.
struct InkExtent {
  double advance = 0.0;
  double left = 0.0;   // to the left of the baseline's left end, as a negative
  double right = 0.0;  // to the right of it
  double up = 0.0;     // above the baseline
  double down = 0.0;   // below it
};

InkExtent InkExtentOf(const QFontMetricsF& metrics, const QString& text) {
  const QRectF glyphs = metrics.boundingRect(text);
  const double advance = metrics.horizontalAdvance(text);
  return {advance, std::min(0.0, glyphs.left()), std::max(advance, glyphs.right()),
          std::max(metrics.ascent(), -glyphs.top()), std::max(metrics.descent(), glyphs.bottom())};
}

// A light panel behind the legend and the scale bar.
void Panel(QPainter& painter, const QRectF& area) {
  painter.save();
  painter.setPen(QPen(kGraticule, 0.8));
  QColor fill = kSea;
  fill.setAlpha(225);
  painter.setBrush(fill);
  painter.drawRoundedRect(area, 3.0, 3.0);
  painter.restore();
}

QString Utf8(const std::string& text) {
  return QString::fromStdString(text);
}

// The station names as a Decca chart gave them.
// The master's name, or the Danish name of the pattern whose slave `station` is.
QString StationName(int station) {
  if (station == 0)
    return QStringLiteral("Master");
  const std::optional<PatternWords> words = WordsOf(static_cast<Pattern>(station));
  return words ? QString::fromUtf8(words->danishName.data(),
                                   static_cast<qsizetype>(words->danishName.size()))
               : QString();
}

}  // namespace

QColor PictureSeaColour() {
  return kSea;
}

LatticePicture::LatticePicture(const Coastline* coast) : coast_(coast) {}

void LatticePicture::SetSubject(const LatticeSubject& subject) {
  if (!chain_ || chain_->id != subject.chain) {
    chain_ = PrepareChain(subject.chain);
    scene_.Clear();
    mapLines_.clear();
  }
  subject_ = subject;
}

void LatticePicture::UpdateLines(const MapView& view) {
  if (!scene_.Update(chain_ ? &*chain_ : nullptr, view))
    return;
  coastValid_ = false;
  mapLines_.clear();
  for (const PatternScene& pattern : scene_.Patterns()) {
    std::vector<QPolygonF>& lines = mapLines_.emplace_back();
    lines.reserve(pattern.lines.size());
    for (const LatticeLine& line : pattern.lines) {
      QPolygonF points;
      points.reserve(static_cast<qsizetype>(line.points.size()));
      for (const GeoPosition& point : line.points)
        points << MapOf(point);
      lines.push_back(std::move(points));
    }
  }
}

void LatticePicture::Paint(QPainter& painter, const MapView& view, const QFont& font,
                           const PaintStyle& style) {
  style_ = style;
  Prepare(view);
  PaintMap(painter, view);
  PaintOverlay(painter, view, font);
  style_ = {};
}

void LatticePicture::Prepare(const MapView& view) {
  UpdateLines(view);
  UpdateCoast();
}

bool LatticePicture::Covers(const MapView& view) const {
  return chain_ && scene_.Covers(chain_->id, view);
}

void LatticePicture::AdoptPrepared(LatticePicture&& other) {
  if (!other.chain_ || (chain_ && other.chain_->id != chain_->id))
    return;
  if (!chain_)
    chain_ = other.chain_;
  scene_ = std::move(other.scene_);
  mapLines_ = std::move(other.mapLines_);
  for (int k = 0; k < 4; ++k)
    coastAreas_[k] = std::move(other.coastAreas_[k]);
  shores_ = std::move(other.shores_);
  coastValid_ = other.coastValid_;
  other.scene_.Clear();
  other.mapLines_.clear();
  other.coastValid_ = false;
}

void LatticePicture::PaintMap(QPainter& painter, const MapView& view) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(QRectF(0, 0, view.width, view.height), kSea);
  painter.setClipRect(QRectF(0, 0, view.width, view.height));
  PaintCoast(painter, view);
  PaintGraticule(painter, view);
  PaintLines(painter, view);
  PaintMarkSpots(painter, view, *marks_.Spots());
  painter.restore();
}

void LatticePicture::PaintOverlay(QPainter& painter, const MapView& view, const QFont& font) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setFont(font);
  painter.setClipRect(QRectF(0, 0, view.width, view.height));
  // The panels and the marks are taken first; the labels then find their places around them.
  LabelPlacer placer(view.width, view.height);
  std::vector<PictureLabel> labels;
  AddGraticuleLabels(painter, view, labels);
  // The panels first: the marks are drawn over them, the dots and symbols of
  // the map's image again, so that none is hidden; the marks' names keep
  // clear of them.
  const QFontMetricsF metrics(painter.font());
  const std::vector<QRectF> panels = {ScaleBarPanel(metrics, view), LegendPanel(metrics, view)};
  PaintScaleBar(painter, view);
  PaintLegend(painter, view);
  PaintMarkSpotsOver(painter, view, *marks_.Spots(), panels);
  marks_.Paint(painter, view, false, panels);
  for (const QRectF& box : marks_.LabelBoxes())
    placer.Take(ToPixelRect(box));
  PaintMarks(painter, view, placer, labels);
  panels_ = {ToPixelRect(panels[0]), ToPixelRect(panels[1])};
  for (const PixelRect& panel : panels_)
    placer.Take(panel);
  AddEdgeLabels(painter, view, labels);
  placedLabels_ = PaintLabels(painter, placer, labels, HaloTextsOfThisThread());
  painter.restore();
}

void LatticePicture::UpdateCoast() {
  if (coastValid_ || coast_ == nullptr)
    return;
  coastValid_ = true;
  const LatticeRegion region = CoastRegionFor(scene_.Region());
  const ShoreLevel levels[4] = {ShoreLevel::Land, ShoreLevel::Lake, ShoreLevel::IslandInLake,
                                ShoreLevel::Pond};
  for (int k = 0; k < 4; ++k) {
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    for (const std::vector<GeoPosition>& ring : coast_->AreaRings(levels[k], region)) {
      QPolygonF polygon;
      polygon.reserve(static_cast<qsizetype>(ring.size()));
      for (const GeoPosition& point : ring)
        polygon << MapOfWgs84(point);
      area.addPolygon(polygon);
      area.closeSubpath();
    }
    coastAreas_[k] = std::move(area);
  }
  shores_.clear();
  for (const ShoreLine* line : coast_->LinesIn(region)) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(line->points.size()));
    for (const GeoPosition& point : line->points)
      polygon << MapOfWgs84(point);
    shores_.push_back(std::move(polygon));
  }
}

// Land, then its lakes, their islands and their ponds over it, then the shores.
void LatticePicture::PaintCoast(QPainter& painter, const MapView& view) const {
  if (coast_ == nullptr)
    return;
  painter.save();
  const Mapped mapped(painter, view, style_);
  // The fills without antialiasing, which costs them most of their time: the
  // antialiased shore drawn over their edges hides the steps.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillPath(mapped(coastAreas_[0]), kLand);
  painter.fillPath(mapped(coastAreas_[1]), kSea);
  painter.fillPath(mapped(coastAreas_[2]), kLand);
  painter.fillPath(mapped(coastAreas_[3]), kSea);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // One pixel: a wider pen leaves Qt's fast path for thin lines and takes
  // several times as long.
  painter.setPen(ScreenPen(kCoast, style_.dotsPerPixel));
  for (const QPolygonF& shore : shores_)
    painter.drawPolyline(mapped(shore));
  painter.restore();
}

void LatticePicture::PaintGraticule(QPainter& painter, const MapView& view) const {
  const GraticuleSteps& steps = scene_.Graticule();
  if (!(steps.latMinutes > 0.0 && steps.lonMinutes > 0.0))
    return;
  const LatticeRegion region = GraticuleRegion(VisibleRegion(view), style_.graticuleOnWgs84);
  const ScreenPoint origin = MapToScreen(view, {0.0, 0.0});
  painter.setPen(QPen(kGraticule, 0.8, Qt::SolidLine, Qt::FlatCap));
  for (double lat = std::ceil(region.southMinutes / steps.latMinutes) * steps.latMinutes;
       lat <= region.northMinutes; lat += steps.latMinutes) {
    const double y =
        Screen(view, GraticuleOnChains({lat, region.westMinutes}, style_.graticuleOnWgs84)).y();
    painter.drawLines(Dashes(origin.x, 0.0, view.width, y, true));
  }
  for (double lon = std::ceil(region.westMinutes / steps.lonMinutes) * steps.lonMinutes;
       lon <= region.eastMinutes; lon += steps.lonMinutes) {
    const double x =
        Screen(view, GraticuleOnChains({view.centre.latMinutes, lon}, style_.graticuleOnWgs84)).x();
    painter.drawLines(Dashes(origin.y, 0.0, view.height, x, false));
  }
}

void LatticePicture::AddGraticuleLabels(const QPainter& painter, const MapView& view,
                                        std::vector<PictureLabel>& labels) const {
  const GraticuleSteps& steps = scene_.Graticule();
  if (!(steps.latMinutes > 0.0 && steps.lonMinutes > 0.0))
    return;
  const LatticeRegion region = GraticuleRegion(VisibleRegion(view), style_.graticuleOnWgs84);
  const QFontMetricsF metrics(painter.font());
  // Inside the lane numbers of the left and the top edge.
  const double label_x = 4.0 + metrics.horizontalAdvance(QStringLiteral("00000"));
  const double label_y = 2.0 * metrics.height() + 4.0;
  for (double lat = std::ceil(region.southMinutes / steps.latMinutes) * steps.latMinutes;
       lat <= region.northMinutes; lat += steps.latMinutes) {
    const double y =
        Screen(view, GraticuleOnChains({lat, region.westMinutes}, style_.graticuleOnWgs84)).y();
    // Clear of the lane numbers along the top and the bottom edge.
    if (y > label_y + metrics.height() && y < view.height - 1.5 * metrics.height())
      labels.push_back(FixedLabel(Utf8(GraticuleLabel(lat, true)), kGraticule.darker(160),
                                  kGraticuleLabel, metrics, QPointF(label_x, y - 3)));
  }
  for (double lon = std::ceil(region.westMinutes / steps.lonMinutes) * steps.lonMinutes;
       lon <= region.eastMinutes; lon += steps.lonMinutes) {
    const double x =
        Screen(view, GraticuleOnChains({view.centre.latMinutes, lon}, style_.graticuleOnWgs84)).x();
    labels.push_back(FixedLabel(Utf8(GraticuleLabel(lon, false)), kGraticule.darker(160),
                                kGraticuleLabel, metrics, QPointF(x + 3, label_y)));
  }
}

void LatticePicture::PaintLines(QPainter& painter, const MapView& view) const {
  painter.save();
  const Mapped mapped(painter, view, style_);
  painter.setBrush(Qt::NoBrush);
  for (std::size_t p = 0; p < scene_.Patterns().size(); ++p) {
    const PatternScene& pattern = scene_.Patterns()[p];
    const QColor colour = PatternColour(pattern.pattern);
    // Lane lines lighter than the zone boundaries, weak stretches lighter still.
    QColor lane = colour;
    lane.setAlpha(150);
    QColor weak = colour;
    weak.setAlpha(70);
    const double d = style_.dotsPerPixel;
    // Indexed by LineStroke.
    const QPen pens[kLineStrokeCount] = {ScreenPen(lane, d), ScreenPen(weak, d),
                                         ScreenPen(colour, 2.6 * d), ScreenPen(weak, 2.6 * d),
                                         ScreenPen(colour, 2.0 * d, Qt::DashDotLine)};
    for (std::size_t stroke = 0; stroke < kLineStrokeCount; ++stroke) {
      painter.setPen(pens[stroke]);
      for (const std::size_t n : pattern.byStroke[stroke])
        painter.drawPolyline(mapped(mapLines_[p][n]));
    }
  }
  painter.restore();
}

// Each lane line's number where it leaves the picture, zone boundaries with
// their zone; the zones first.
void LatticePicture::AddEdgeLabels(const QPainter& painter, const MapView& view,
                                   std::vector<PictureLabel>& labels) const {
  const double w = view.width;
  const double h = view.height;
  const QFont plain = painter.font();
  QFont bold = plain;
  bold.setBold(true);
  const QTransform to_screen = MapToScreenTransform(view);
  for (const bool zones : {true, false}) {
    const QFontMetricsF metrics(zones ? bold : plain);
    QHash<QString, InkExtent> inks;
    for (std::size_t p = 0; p < scene_.Patterns().size(); ++p) {
      const PatternScene& pattern = scene_.Patterns()[p];
      const QColor ink = PatternColour(pattern.pattern).darker(150);
      for (std::size_t n = 0; n < pattern.lines.size(); ++n) {
        if (pattern.edgeTexts[n].empty() ||
            (pattern.lines[n].kind == LatticeLineKind::ZoneBoundary) != zones)
          continue;
        const QString text = Utf8(pattern.edgeTexts[n]);
        // Kept in from the edges by the glyphs' ink, which reaches past the
        // advance (a bold "A", "F" by a pixel or more), with its halo.
        auto found = inks.find(text);
        if (found == inks.end())
          found = inks.insert(text, InkExtentOf(metrics, text));
        const InkExtent& extent = *found;
        const QPolygonF& points = mapLines_[p][n];
        for (qsizetype k = 1; k < points.size(); ++k) {
          const QPointF a = to_screen.map(points[k - 1]);
          const QPointF b = to_screen.map(points[k]);
          // The edges the segment crosses: left, right, top, bottom.
          const struct {
            double from, to, edge;
            bool vertical;
          } edges[] = {{a.x(), b.x(), 0.0, true},
                       {a.x(), b.x(), w, true},
                       {a.y(), b.y(), 0.0, false},
                       {a.y(), b.y(), h, false}};
          for (const auto& e : edges) {
            if ((e.from - e.edge) * (e.to - e.edge) > 0.0 || e.from == e.to)
              continue;
            const QPointF at = a + (b - a) * ((e.edge - e.from) / (e.to - e.from));
            if (at.x() < -1 || at.x() > w + 1 || at.y() < -1 || at.y() > h + 1)
              continue;
            // The baseline's left end, from the leftmost to the rightmost and
            // from the highest to the lowest the text may take.
            const double left = kEdgeLabelInset - extent.left;
            const double right = w - kEdgeLabelInset - extent.right;
            const double top = kEdgeLabelInset + extent.up;
            const double bottom = h - kEdgeLabelInset - extent.down;
            QPointF place;
            if (e.vertical) {
              const double highest = std::max(metrics.height(), top);
              const double y =
                  std::clamp(at.y() + metrics.ascent() / 2.0, highest, std::max(highest, bottom));
              place = QPointF(e.edge == 0.0 ? left : right, y);
            } else {
              const double x =
                  std::clamp(at.x() - extent.advance / 2.0, left, std::max(left, right));
              place = QPointF(x, e.edge == 0.0 ? top : bottom);
            }
            labels.push_back(
                FixedLabel(text, ink, zones ? kZoneLabel : kLaneLabel, metrics, place, zones));
          }
        }
      }
    }
  }
}

void LatticePicture::PaintMarks(QPainter& painter, const MapView& view, LabelPlacer& placer,
                                std::vector<PictureLabel>& labels) const {
  const double mpp = MetresPerPixel(view);
  const QFontMetricsF metrics(painter.font());
  // The stations, as triangles.
  if (chain_) {
    const int stations = HasPurplePattern(chain_->id) ? 4 : 3;
    for (int s = 0; s < stations; ++s) {
      const ChainEntry& entry = ChainTable[chain_->id];
      const QPointF at = Screen(
          view, {RadiansToMinutes(entry.stationLat[s]), RadiansToMinutes(entry.stationLon[s])});
      if (!QRectF(-20, -20, view.width + 40, view.height + 40).contains(at))
        continue;
      QPolygonF triangle;
      triangle << at + QPointF(0, -kMarkPixels) << at + QPointF(kMarkPixels, kMarkPixels * 0.7)
               << at + QPointF(-kMarkPixels, kMarkPixels * 0.7);
      painter.setPen(QPen(kInk, 1.2));
      painter.setBrush(s == 0 ? kInk : PatternColour(static_cast<Pattern>(s)));
      painter.drawPolygon(triangle);
      TakeMark(placer, at, kMarkPixels);
      const QString name = StationName(s);
      labels.push_back(
          {name, kInk, false, kStationLabel, MarkPlaces(metrics, name, at, kMarkPixels + 2)});
    }
  }
  painter.setBrush(Qt::NoBrush);
  if (subject_.approximate) {
    const QPointF at = Screen(view, *subject_.approximate);
    painter.setPen(QPen(kInk, 1.5));
    painter.drawEllipse(at, kMarkPixels * 0.6, kMarkPixels * 0.6);
    TakeMark(placer, at, kMarkPixels * 0.6 + 1);
    const QString text = QStringLiteral("Ca pos.");
    labels.push_back(
        {text, kInk, false, kApproximateLabel, MarkPlaces(metrics, text, at, kMarkPixels)});
  }
  if (subject_.otherCrossing) {
    const QPointF at = Screen(view, *subject_.otherCrossing);
    painter.setPen(QPen(kInk, 1.5));
    const double d = kMarkPixels * 0.7;
    painter.drawLine(at + QPointF(-d, -d), at + QPointF(d, d));
    painter.drawLine(at + QPointF(-d, d), at + QPointF(d, -d));
    TakeMark(placer, at, d + 1);
    const QString text = QString::fromUtf8("Anden skæring");
    labels.push_back(
        {text, kInk, false, kOtherCrossingLabel, MarkPlaces(metrics, text, at, kMarkPixels + 2)});
  }
  if (subject_.readingsAt) {
    const QPointF at = Screen(view, *subject_.readingsAt);
    const double reach = PaintReadingsPosition(painter, at);
    TakeMark(placer, at, reach + 1);
    const QString text = QStringLiteral("Position");
    labels.push_back({text, kInk, false, kFixLabel, MarkPlaces(metrics, text, at, reach + 2)});
  }
  if (subject_.fix) {
    const QPointF at = Screen(view, *subject_.fix);
    if (subject_.ellipse) {
      painter.save();
      painter.translate(at);
      // Clockwise from north on the screen is clockwise from up.
      painter.rotate(subject_.ellipse->majorAzimuthDegrees);
      painter.setPen(QPen(kInk, 1.5));
      painter.setBrush(QColor(20, 20, 20, 40));
      painter.drawEllipse(QPointF(0, 0), std::max(1.0, subject_.ellipse->semiMinorMetres / mpp),
                          std::max(1.0, subject_.ellipse->semiMajorMetres / mpp));
      painter.restore();
    }
    painter.setPen(QPen(kInk, 2.0));
    painter.drawLine(at + QPointF(-2 * kMarkPixels, 0), at + QPointF(2 * kMarkPixels, 0));
    painter.drawLine(at + QPointF(0, -2 * kMarkPixels), at + QPointF(0, 2 * kMarkPixels));
    TakeMark(placer, at, 2 * kMarkPixels + 1);
    const QString text = QStringLiteral("Fix");
    labels.push_back(
        {text, kInk, false, kFixLabel, MarkPlaces(metrics, text, at, 2 * kMarkPixels + 2)});
  }
}

namespace {

// Where the scale bars go: in km and in nautical miles, a quarter of the
// view wide at most, in the bottom-left corner; pixels.
struct ScaleBarLayout {
  ScaleBar bars[2];
  double left = 0.0;
  double y = 0.0;  // of the first bar
  QRectF panel;
};

ScaleBarLayout LayOutScaleBar(const QFontMetricsF& metrics, const MapView& view) {
  const double mpp = MetresPerPixel(view);
  const double max_pixels = view.width / 4.0;
  ScaleBarLayout layout{{ChooseScaleBar(mpp, max_pixels, kMetresPerKilometre, "km"),
                         ChooseScaleBar(mpp, max_pixels, kMetresPerNauticalMile, "sm")},
                        12.0,
                        view.height - 2.5 * metrics.height() - 2.0 * metrics.height(),
                        {}};
  const double label_width = std::max(metrics.horizontalAdvance(Utf8(layout.bars[0].label)),
                                      metrics.horizontalAdvance(Utf8(layout.bars[1].label)));
  layout.panel = QRectF(layout.left - 6, layout.y - 0.9 * metrics.height(),
                        std::max(layout.bars[0].pixels, layout.bars[1].pixels) + label_width + 18,
                        2.6 * metrics.height());
  return layout;
}

}  // namespace

void LatticePicture::PaintScaleBar(QPainter& painter, const MapView& view) const {
  const QFontMetricsF metrics(painter.font());
  const ScaleBarLayout layout = LayOutScaleBar(metrics, view);
  Panel(painter, layout.panel);
  double y = layout.y;
  for (const ScaleBar& bar : layout.bars) {
    const double left = layout.left;
    painter.setPen(QPen(kInk, 2.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(left, y), QPointF(left + bar.pixels, y));
    painter.drawLine(QPointF(left, y - 4), QPointF(left, y + 4));
    painter.drawLine(QPointF(left + bar.pixels, y - 4), QPointF(left + bar.pixels, y + 4));
    HaloTextsOfThisThread().Paint(painter,
                                  QPointF(left + bar.pixels + 6, y + metrics.ascent() / 2.0 - 1),
                                  Utf8(bar.label), kInk);
    y += 1.3 * metrics.height();
  }
}

QRectF LatticePicture::ScaleBarPanel(const QFontMetricsF& metrics, const MapView& view) const {
  return LayOutScaleBar(metrics, view).panel;
}

QRectF LatticePicture::LegendPanel(const QFontMetricsF& metrics, const MapView& view) const {
  if (!chain_)
    return {};
  const double right = view.width - 12.0;
  const double y = view.height - metrics.descent() - 2.5 * metrics.height() -
                   static_cast<double>(scene_.Patterns().size()) * metrics.height();
  const double sample = 2.0 * metrics.height();
  double widest = metrics.horizontalAdvance(LegendTitle(chain_->id));
  for (const PatternScene& pattern : scene_.Patterns())
    widest = std::max(
        widest,
        sample + 6 + metrics.horizontalAdvance(StationName(static_cast<int>(pattern.pattern))));
  return QRectF(right - widest - 6, y - metrics.ascent() - 4, widest + 12,
                (static_cast<double>(scene_.Patterns().size()) + 1.0) * metrics.height() + 8);
}

void LatticePicture::PaintLegend(QPainter& painter, const MapView& view) const {
  if (!chain_)
    return;
  const QFontMetricsF metrics(painter.font());
  const QRectF panel = LegendPanel(metrics, view);
  Panel(painter, panel);
  const QString title = LegendTitle(chain_->id);
  const double right = view.width - 12.0;
  const double sample = 2.0 * metrics.height();
  double y = panel.top() + 4 + metrics.ascent();
  HaloTextsOfThisThread().Paint(painter, QPointF(right - metrics.horizontalAdvance(title), y),
                                title, kInk);
  for (const PatternScene& pattern : scene_.Patterns()) {
    y += metrics.height();
    const QString name = StationName(static_cast<int>(pattern.pattern));
    const double tw = metrics.horizontalAdvance(name);
    painter.setPen(QPen(PatternColour(pattern.pattern), 2.6));
    painter.drawLine(QPointF(right - tw - sample - 6, y - metrics.ascent() / 3.0),
                     QPointF(right - tw - 6, y - metrics.ascent() / 3.0));
    HaloTextsOfThisThread().Paint(painter, QPointF(right - tw, y), name, kInk);
  }
}

}  // namespace skerrit
