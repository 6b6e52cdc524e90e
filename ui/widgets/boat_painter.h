// The boat on the chart, as a plotter draws it: a pointed hull along its
// course over ground (a ring without a course), in colour while its position
// is current and grey when it is stale; its track of the last hour; and the
// mark it sails to, with the line to it. Drawn over the picture and not into
// its image: it moves with each report, the map does not. Positions are
// minutes of arc on the chains' datum, sizes in pixels of the view, scaled
// with the font so that a large font draws a larger boat.
#pragma once

#include <optional>

#include "engine/position.h"
#include "ui/chart/boat_track.h"
#include "ui/map/map_view.h"

class QPainter;

namespace skerrit {

struct BoatOnChart {
  GeoPosition position;
  std::optional<double> courseDegrees;  // over ground, degrees true
  bool current = false;                 // else stale: grey
};

struct BoatLayer {
  std::optional<BoatOnChart> boat;
  const BoatTrack* track = nullptr;  // not owned; may be null
  std::optional<GeoPosition> target;
};

// Paints `layer` over the picture of `view` in the painter's font.
void PaintBoatLayer(QPainter& painter, const MapView& view, const BoatLayer& layer);

}  // namespace skerrit
