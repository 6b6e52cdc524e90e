// The coast from Debian's GSHHG data (packages gmt-gshhg-high and
// gmt-gshhg-low), as lines to draw and as land or sea at a position.
//
// The files are GMT's binned GSHHS shorelines in netCDF: the earth cut into
// square bins, each with the pieces of shoreline that cross it and the level
// at its four corners. Positions are WGS84, minutes of arc (latitude north,
// longitude east positive), as GSHHG gives them; the picture shifts them to
// the chain's datum itself. The file is read by the coast reader module
// (ui/coast_module.h), the one part of the program that links netCDF; without
// the module or the file there is no coast, and the chart says why.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/lattice_lines.h"
#include "engine/position.h"
#include "ui/map/coast_module.h"

namespace skerrit {

// The levels of GSHHS: what lies inside a shore of that level.
enum class ShoreLevel : int { Sea = 0, Land = 1, Lake = 2, IslandInLake = 3, Pond = 4 };

struct ShoreLine {
  ShoreLevel level = ShoreLevel::Land;  // the level inside this shore
  std::vector<GeoPosition> points;      // WGS84, minutes of arc
};

class Coastline {
 public:
  // The bins of `path` that overlap `area` (WGS84, minutes of arc), read
  // with the module's `reader`; none when the file cannot be read as binned
  // GSHHS.
  static std::optional<Coastline> Load(SkerritReadCoastFunction reader, const std::string& path,
                                       const LatticeRegion& area);

  // The shore lines of the loaded bins that overlap `region`, each cut where
  // its bin ends, mended as ui/map/shore_mending.h says (no spikes, no
  // slivers of islets).
  std::vector<const ShoreLine*> LinesIn(const LatticeRegion& region) const;

  // The level at `position` (WGS84, minutes of arc); none outside the
  // loaded bins.
  std::optional<ShoreLevel> LevelAt(GeoPosition position) const;

  // Closed rings over the loaded bins that overlap `region` whose even-odd
  // fill is what lies inside the shores of `level` (Land: the land with its
  // lakes, Lake: the lakes with their islands, ...): each bin's shores closed
  // along its edges, the last point of a ring not repeating the first.
  std::vector<std::vector<GeoPosition>> AreaRings(ShoreLevel level,
                                                  const LatticeRegion& region) const;

  // The width and height of a bin, minutes of arc.
  double BinMinutes() const { return binMinutes_; }

 private:
  struct Builder;
  struct Bin {
    double southMinutes = 0.0;
    double westMinutes = 0.0;
    int cornerLevel[4] = {};  // south-west, south-east, north-east, north-west
    std::vector<ShoreLine> lines;
  };

  void AddBinRings(const Bin& bin, ShoreLevel level,
                   std::vector<std::vector<GeoPosition>>& rings) const;

  const Bin* BinAt(GeoPosition position) const;

  double binMinutes_ = 0.0;
  std::vector<Bin> bins_;
};

// The coast is WGS84 and the picture on the chains' datum: a point of the
// coast where the picture draws it (the dialog's fixed shift taken back, so
// north and east), and the WGS84 box of the coast to read for a region of the
// chains' datum (shifted south and west).
GeoPosition CoastPointOnChainsDatum(GeoPosition wgs84);
LatticeRegion CoastRegionFor(const LatticeRegion& onChainsDatum);

// Where Debian's packages gmt-gshhg-full, -high and -low put their files.
inline constexpr const char* kInstalledCoastFolder = "/usr/share/gmt-gshhg";

// The finest binned GSHHS file in `folder` (full, high, intermediate, low,
// crude: binned_GSHHS_f.nc to binned_GSHHS_c.nc), or the empty text when
// none is there.
std::string FinestCoastFileIn(const std::string& folder);

// The finest of them in kInstalledCoastFolder.
std::string InstalledCoastFile();

// The coast of the finest binned GSHHS file in `folder` over `area`, read
// through the module at `modulePath`, or why there is none, in the words of
// the chart's status line: no file in the folder, the module not there (at
// `modulePlace`, where it was looked for) or not loaded, with the loader's
// reason, or the file not read; each with the Debian package that holds what
// is missing.
struct CoastLoading {
  std::optional<Coastline> coast;
  std::string missing;  // "Ingen kyst: ...", empty with a coast
};
CoastLoading LoadFinestCoast(const std::string& folder, const std::string& modulePath,
                             const std::string& modulePlace, const LatticeRegion& area);

// The coast of that file over the area of positions and a margin around it,
// read through the module at `modulePath` on the first call and kept for the
// rest of the process (later calls return it, whatever module they name);
// null without the file or the module.
const Coastline* InstalledCoast(const std::string& modulePath);

// The same through the module of the running program (CoastModuleOfThisProgram).
const Coastline* InstalledCoast();

// Why InstalledCoast gave none (CoastLoading::missing); empty with a coast or
// before the first call.
const std::string& WhyNoInstalledCoast();

}  // namespace skerrit
