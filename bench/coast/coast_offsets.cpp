// How far the drawn coast lies from a handful of known points, for each
// GSHHS file installed: the distance from the point to the nearest segment
// of the shores as the picture draws them (mended), metres. The points are
// WGS84, as GSHHG is, approximate, from a chart, to about 0.2' (300 m): a
// distance under that says the coast is as good as the figure.
// docs/performance.md quotes its output.
//   coast_offsets [FOLDER]
// FOLDER holds the binned GSHHS files (default /usr/share/gmt-gshhg).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "engine/geometry.h"
#include "engine/units.h"
#include "ui/map/coast_module.h"
#include "ui/map/coastline.h"

namespace skerrit {
namespace {

struct KnownPoint {
  const char* name;
  GeoPosition at;  // WGS84, minutes of arc
};

constexpr GeoPosition Minutes(double lat_degrees, double lat_minutes, double lon_degrees,
                              double lon_minutes) {
  return {lat_degrees * 60.0 + lat_minutes, lon_degrees * 60.0 + lon_minutes};
}

const KnownPoint kPoints[] = {
    {"Grenen, the tip of Skagen", Minutes(57, 44.6, 10, 38.8)},
    {"Hesselø, the lighthouse", Minutes(56, 11.8, 11, 42.5)},
    {"Anholt, the lighthouse at Totten", Minutes(56, 44.2, 11, 39.0)},
    {"Kullen, the lighthouse", Minutes(56, 18.1, 12, 27.2)},
    {"Stevns Klint, the lighthouse", Minutes(55, 17.5, 12, 26.9)},
};

// Metres from `p` to the segment a-b, in the plane of metres east and north
// about `p`: close enough within a few kilometres.
double MetresToSegment(GeoPosition p, GeoPosition a, GeoPosition b) {
  const double north = kMetresPerNauticalMile;  // a minute of latitude, about
  const double east = north * std::cos(MinutesToRadians(p.latMinutes));
  const double ax = (a.lonMinutes - p.lonMinutes) * east;
  const double ay = (a.latMinutes - p.latMinutes) * north;
  const double bx = (b.lonMinutes - p.lonMinutes) * east;
  const double by = (b.latMinutes - p.latMinutes) * north;
  const double dx = bx - ax;
  const double dy = by - ay;
  const double length = dx * dx + dy * dy;
  const double t = length > 0.0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0.0;
  return std::hypot(ax + t * dx, ay + t * dy);
}

double NearestShoreMetres(const Coastline& coast, GeoPosition p) {
  constexpr double kSearchMinutes = 30.0;
  const LatticeRegion around{p.latMinutes - kSearchMinutes, p.lonMinutes - kSearchMinutes,
                             p.latMinutes + kSearchMinutes, p.lonMinutes + kSearchMinutes};
  double nearest = std::numeric_limits<double>::infinity();
  for (const ShoreLine* line : coast.LinesIn(around)) {
    for (std::size_t k = 1; k < line->points.size(); ++k)
      nearest = std::min(nearest, MetresToSegment(p, line->points[k - 1], line->points[k]));
  }
  return nearest;
}

}  // namespace
}  // namespace skerrit

int main(int argc, char** argv) {
  using namespace skerrit;
  const std::string folder = argc > 1 ? argv[1] : kInstalledCoastFolder;
  const std::optional<SkerritReadCoastFunction> reader =
      OpenCoastReader(CoastModuleOfThisProgram());
  if (!reader) {
    std::fprintf(stderr, "coast_offsets: no coast reader module\n");
    return 1;
  }
  std::printf("%-30s", "metres to the drawn coast");
  const char* resolutions[] = {"c", "l", "i", "h", "f"};
  std::optional<Coastline> coasts[5];
  const LatticeRegion denmark{54.0 * 60, 7.0 * 60, 59.0 * 60, 16.0 * 60};
  for (int r = 0; r < 5; ++r) {
    const std::filesystem::path path =
        std::filesystem::path(folder) / (std::string("binned_GSHHS_") + resolutions[r] + ".nc");
    if (std::filesystem::exists(path))
      coasts[r] = Coastline::Load(*reader, path.string(), denmark);
    if (coasts[r])
      std::printf(" %8s", resolutions[r]);
  }
  std::printf("\n");
  for (const KnownPoint& point : kPoints) {
    std::printf("%-30s", point.name);
    for (const std::optional<Coastline>& coast : coasts) {
      if (coast)
        std::printf(" %8.0f", NearestShoreMetres(*coast, point.at));
    }
    std::printf("\n");
  }
  return 0;
}
