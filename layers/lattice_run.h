// One run of skerrit-lattice: a chain's lattice lines inside a region written
// as one layer, to standard output or to a file replaced only when complete.
#pragma once

#include <string>

#include "engine/chain.h"
#include "engine/geo_box.h"
#include "engine/lattice_lines.h"
#include "layers/lattice_layers.h"

namespace skerrit::layers {

struct LatticeRun {
  ChainId chain = Chain7B;
  LatticeRegion region;    // minutes of arc on the chain's datum
  LatticeOptions options;  // the patterns and the lanes drawn
  LayerFormat format = LayerFormat::GeoJson;
  LayerDatum datum = LayerDatum::Wgs84;  // of the positions written
  std::string output;                    // a path, or empty or "-" for standard output
};

// Exit statuses.
inline constexpr int kWritten = 0;
inline constexpr int kUsageOrOutputError = 2;

// Writes the layer of `run`. The output is opened first, so that a file that
// cannot be written is named, on standard error, before any work is done;
// kUsageOrOutputError when it cannot be opened or completed.
int RunLattice(const LatticeRun& run);

}  // namespace skerrit::layers
