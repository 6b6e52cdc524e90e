// The lattice as layers for chart software: GeoJSON (RFC 7946), KML 2.2 and
// GPX 1.1 texts of a chain's lattice lines.
//
// Positions are written in decimal degrees with six decimals (about 0.1 m),
// longitude before latitude where the format asks for it, without the
// process locale. The engine's lines are on the chain's datum (ED50, the
// International 1924 ellipsoid); GeoJSON and KML are WGS84 by definition, so
// a layer normally carries them after the dialog's fixed shift to WGS84.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/chain.h"
#include "engine/lattice_lines.h"
#include "engine/pattern.h"
#include "engine/position.h"

namespace skerrit::layers {

enum class LayerFormat { GeoJson, Kml, Gpx };

// The datum of a layer's positions: WGS84 after the dialog's shift, or the
// chain's own (ED50).
enum class LayerDatum { Wgs84, Ed50 };

// A position of the chain's datum in `datum`, and back, minutes of arc.
GeoPosition ToLayerDatum(GeoPosition onChainDatum, LayerDatum datum);
GeoPosition FromLayerDatum(GeoPosition inDatum, LayerDatum datum);

// "red", "green", "purple": the names of the layers' patterns and of the
// command's --patterns.
std::string_view PatternWord(Pattern pattern);

// The colour of a pattern's lines, the dialog's marks' colour, "#rrggbb".
std::string StrokeColour(Pattern pattern);

// "lane", "zone", "extension".
std::string_view KindWord(LatticeLineKind kind);

// The whole layer of `lines` of `chain` in `format`, positions in `datum`.
std::string LayerText(const std::vector<LatticeLine>& lines, ChainId chain, LayerFormat format,
                      LayerDatum datum);

}  // namespace skerrit::layers
