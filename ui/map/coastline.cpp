#include "ui/map/coastline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <initializer_list>

#include "datum/fixed_shift.h"
#include "engine/geo_box.h"
#include "engine/units.h"

#include "ui/map/coast_module.h"
#include "ui/map/missing_part.h"
#include "ui/map/shore_mending.h"

namespace skerrit {
namespace {

constexpr double kMinutesPerCircle = 360.0 * kMinutesPerDegree;
// A point's place in its bin: 0 to kBinSteps from the south-west corner.
constexpr double kBinSteps = 65535.0;
constexpr int kLevels = 4;  // land, lake, island in a lake, pond

// Whether the segments a-b and c-d cross, counting an end of c-d on a-b
// once (the half-open rule of a ray test).
bool Crosses(GeoPosition a, GeoPosition b, GeoPosition c, GeoPosition d) {
  const auto side = [](GeoPosition p, GeoPosition q, GeoPosition r) {
    return (q.lonMinutes - p.lonMinutes) * (r.latMinutes - p.latMinutes) -
           (q.latMinutes - p.latMinutes) * (r.lonMinutes - p.lonMinutes);
  };
  const double c_side = side(a, b, c);
  const double d_side = side(a, b, d);
  if ((c_side > 0.0) == (d_side > 0.0))
    return false;
  const double a_side = side(c, d, a);
  const double b_side = side(c, d, b);
  return (a_side > 0.0) != (b_side > 0.0);
}

}  // namespace

// What the module hands on, made into bins and shore lines as they come.
struct Coastline::Builder {
  Coastline coast;
  int columns = 0;

  static void Begin(void* context, int binMinutes, int columns) {
    Builder& self = *static_cast<Builder*>(context);
    self.coast.binMinutes_ = binMinutes;
    self.columns = columns;
  }

  // Bins run west to east from the 0 meridian, rows from the north pole down.
  static void AddBin(void* context, int index, int nodeLevels) {
    Builder& self = *static_cast<Builder*>(context);
    const int row = index / self.columns;
    const int column = index % self.columns;
    Bin bin;
    bin.southMinutes = 90.0 * kMinutesPerDegree - (row + 1) * self.coast.binMinutes_;
    bin.westMinutes = column * self.coast.binMinutes_;
    // Three bits a corner, the south-west one highest.
    for (int k = 0; k < 4; ++k)
      bin.cornerLevel[k] = (nodeLevels >> ((3 - k) * 3)) & 7;
    self.coast.bins_.push_back(std::move(bin));
  }

  static void AddSegment(void* context, int packedInfo, const int* dx, const int* dy, int count) {
    Builder& self = *static_cast<Builder*>(context);
    if (self.coast.bins_.empty())
      return;
    Bin& bin = self.coast.bins_.back();
    // The level in bits 6 to 8.
    const int level = (packedInfo >> 6) & 7;
    ShoreLine line;
    line.level = static_cast<ShoreLevel>(std::clamp(level, 1, kLevels));
    std::vector<GeoPosition> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
      // Stored as signed shorts; the steps are unsigned.
      const auto x = static_cast<double>(static_cast<unsigned short>(dx[k]));
      const auto y = static_cast<double>(static_cast<unsigned short>(dy[k]));
      points.push_back({bin.southMinutes + y / kBinSteps * self.coast.binMinutes_,
                        bin.westMinutes + x / kBinSteps * self.coast.binMinutes_});
    }
    std::optional<std::vector<GeoPosition>> mended = MendedShore(std::move(points));
    if (!mended)
      return;
    line.points = std::move(*mended);
    bin.lines.push_back(std::move(line));
  }
};

std::optional<Coastline> Coastline::Load(SkerritReadCoastFunction reader, const std::string& path,
                                         const LatticeRegion& area) {
  if (reader == nullptr)
    return std::nullopt;
  Builder builder;
  const SkerritCoastSink sink{&builder, &Builder::Begin, &Builder::AddBin, &Builder::AddSegment};
  if (reader(path.c_str(), area.southMinutes, area.westMinutes, area.northMinutes, area.eastMinutes,
             &sink) == 0 ||
      !(builder.coast.binMinutes_ > 0.0) || builder.columns <= 0)
    return std::nullopt;
  return std::move(builder.coast);
}

std::vector<const ShoreLine*> Coastline::LinesIn(const LatticeRegion& region) const {
  std::vector<const ShoreLine*> lines;
  for (const Bin& bin : bins_) {
    const LatticeRegion bounds{bin.southMinutes, bin.westMinutes, bin.southMinutes + binMinutes_,
                               bin.westMinutes + binMinutes_};
    if (!Overlaps(bounds, region))
      continue;
    for (const ShoreLine& line : bin.lines)
      lines.push_back(&line);
  }
  return lines;
}

const Coastline::Bin* Coastline::BinAt(GeoPosition position) const {
  const double lon = std::fmod(
      std::fmod(position.lonMinutes, kMinutesPerCircle) + kMinutesPerCircle, kMinutesPerCircle);
  for (const Bin& bin : bins_) {
    if (position.latMinutes >= bin.southMinutes &&
        position.latMinutes < bin.southMinutes + binMinutes_ && lon >= bin.westMinutes &&
        lon < bin.westMinutes + binMinutes_)
      return &bin;
  }
  return nullptr;
}

// Inside the bin, the shores of each level are closed by the bin's edges:
// from the south-west corner, whose level is known, every crossing of a
// shore of level L steps in or out of level L.
std::optional<ShoreLevel> Coastline::LevelAt(GeoPosition position) const {
  const Bin* bin = BinAt(position);
  if (bin == nullptr)
    return std::nullopt;
  const GeoPosition corner{bin->southMinutes, bin->westMinutes};
  const double lon = std::fmod(
      std::fmod(position.lonMinutes, kMinutesPerCircle) + kMinutesPerCircle, kMinutesPerCircle);
  const GeoPosition at{position.latMinutes, lon};
  std::array<int, kLevels + 1> crossings{};
  for (const ShoreLine& line : bin->lines) {
    for (std::size_t k = 1; k < line.points.size(); ++k) {
      if (Crosses(corner, at, line.points[k - 1], line.points[k]))
        ++crossings[static_cast<std::size_t>(line.level)];
    }
  }
  int level = 0;
  for (int l = 1; l <= kLevels; ++l) {
    const bool inside =
        (bin->cornerLevel[0] >= l) != (crossings[static_cast<std::size_t>(l)] % 2 == 1);
    if (inside)
      level = l;
  }
  return static_cast<ShoreLevel>(level);
}

// Where a point on the edge of a bin lies along the edge, counter-clockwise
// from the south-west corner: 0 to 1 along the south edge, 1 to 2 up the
// east, 2 to 3 back along the north, 3 to 4 down the west; none for a point
// inside.
std::optional<double> EdgePlace(GeoPosition p, double south, double west, double size) {
  const double x = (p.lonMinutes - west) / size;
  const double y = (p.latMinutes - south) / size;
  constexpr double kOnEdge = 1e-6;
  if (y <= kOnEdge)
    return std::clamp(x, 0.0, 1.0);
  if (x >= 1.0 - kOnEdge)
    return 1.0 + std::clamp(y, 0.0, 1.0);
  if (y >= 1.0 - kOnEdge)
    return 2.0 + (1.0 - std::clamp(x, 0.0, 1.0));
  if (x <= kOnEdge)
    return 3.0 + (1.0 - std::clamp(y, 0.0, 1.0));
  return std::nullopt;
}

// Each open shore is closed by the bin's edge, counter-clockwise from its
// end back to its start; crossing a shore flips whether a point is in an odd
// number of these rings, so their even-odd fill is the area inside the
// shores or the rest of the bin. Which of the two shows next to the
// south-west corner, whose level is known: there the rings whose closing
// runs past the corner count. The bin itself as a ring flips the fill.
void Coastline::AddBinRings(const Bin& bin, ShoreLevel level,
                            std::vector<std::vector<GeoPosition>>& rings) const {
  const double size = binMinutes_;
  const auto corner = [&](int k) {
    static constexpr double kLat[4] = {0, 0, 1, 1};
    static constexpr double kLon[4] = {0, 1, 1, 0};
    return GeoPosition{bin.southMinutes + kLat[k % 4] * size, bin.westMinutes + kLon[k % 4] * size};
  };
  int rings_at_corner = 0;
  for (const ShoreLine& line : bin.lines) {
    if (line.level != level)
      continue;
    const std::optional<double> start =
        EdgePlace(line.points.front(), bin.southMinutes, bin.westMinutes, size);
    const std::optional<double> end =
        EdgePlace(line.points.back(), bin.southMinutes, bin.westMinutes, size);
    std::vector<GeoPosition> ring = line.points;
    if (start && end) {
      // Along the edge from the end to the start, through the corners between.
      const double to = *start >= *end ? *start : *start + 4.0;
      for (int k = static_cast<int>(std::floor(*end)) + 1; k < to; ++k)
        ring.push_back(corner(k));
      if (*start < *end)
        ++rings_at_corner;
    }
    rings.push_back(std::move(ring));
  }
  const bool inside_at_corner = bin.cornerLevel[0] >= static_cast<int>(level);
  if (inside_at_corner != (rings_at_corner % 2 == 1))
    rings.push_back({corner(0), corner(1), corner(2), corner(3)});
}

std::vector<std::vector<GeoPosition>> Coastline::AreaRings(ShoreLevel level,
                                                           const LatticeRegion& region) const {
  std::vector<std::vector<GeoPosition>> rings;
  for (const Bin& bin : bins_) {
    const LatticeRegion bounds{bin.southMinutes, bin.westMinutes, bin.southMinutes + binMinutes_,
                               bin.westMinutes + binMinutes_};
    if (Overlaps(bounds, region))
      AddBinRings(bin, level, rings);
  }
  return rings;
}

std::string FinestCoastFileIn(const std::string& folder) {
  // Full, high, intermediate, low, crude.
  for (const char* resolution : {"f", "h", "i", "l", "c"}) {
    const std::filesystem::path path =
        std::filesystem::path(folder) / (std::string("binned_GSHHS_") + resolution + ".nc");
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
      return path.string();
  }
  return {};
}

std::string InstalledCoastFile() {
  return FinestCoastFileIn(kInstalledCoastFolder);
}

namespace {

// The Debian package of each binned file, by its resolution's letter.
std::string PackageOfCoastFile(const std::string& path) {
  const std::string name = std::filesystem::path(path).stem().string();
  const char resolution = name.empty() ? 'l' : name.back();
  return resolution == 'f'   ? "gmt-gshhg-full"
         : resolution == 'h' ? "gmt-gshhg-high"
                             : "gmt-gshhg-low";
}

constexpr char kNoCoast[] = "Ingen kyst: ";

struct InstalledCoastState {
  std::optional<Coastline> coast;
  std::string missing;
};

InstalledCoastState& Installed() {
  static InstalledCoastState state;
  return state;
}

}  // namespace

CoastLoading LoadFinestCoast(const std::string& folder, const std::string& modulePath,
                             const std::string& modulePlace, const LatticeRegion& area) {
  const std::string path = FinestCoastFileIn(folder);
  if (path.empty())
    return {std::nullopt, kNoCoast + std::string("ingen GSHHG-kystfil i ") + folder +
                              " (pakken gmt-gshhg-high eller gmt-gshhg-low)"};
  if (modulePath.empty())
    return {std::nullopt, kNoCoast + NotThere(modulePlace, kProgramPackage)};
  const CoastReaderOpening opened = OpenCoastReaderSaying(modulePath);
  if (!opened.reader)
    return {std::nullopt,
            kNoCoast + NotLoaded(kCoastModuleName, opened.loaderReason, kProgramPackage)};
  std::optional<Coastline> coast = Coastline::Load(*opened.reader, path, area);
  if (!coast)
    return {std::nullopt, kNoCoast + NotRead(path, PackageOfCoastFile(path))};
  return {std::move(coast), {}};
}

const Coastline* InstalledCoast(const std::string& modulePath) {
  static const bool loaded = [&] {
    constexpr double kMarginMinutes = 5.0 * kMinutesPerDegree;
    CoastLoading loading = LoadFinestCoast(
        kInstalledCoastFolder, modulePath,
        modulePath.empty() ? CoastModulePlaceOfThisProgram() : modulePath,
        {kLowestLatitudeMinutes - kMarginMinutes, kLowestLongitudeMinutes - kMarginMinutes,
         kHighestLatitudeMinutes + kMarginMinutes, kHighestLongitudeMinutes + kMarginMinutes});
    Installed() = {std::move(loading.coast), std::move(loading.missing)};
    return true;
  }();
  (void)loaded;
  return Installed().coast ? &*Installed().coast : nullptr;
}

const Coastline* InstalledCoast() {
  return InstalledCoast(CoastModuleOfThisProgram());
}

const std::string& WhyNoInstalledCoast() {
  return Installed().missing;
}

GeoPosition CoastPointOnChainsDatum(GeoPosition wgs84) {
  return datum::FixedShifted(wgs84, datum::ShiftWay::FromWgs84);
}

LatticeRegion CoastRegionFor(const LatticeRegion& onChainsDatum) {
  const GeoPosition south_west = datum::FixedShifted(
      {onChainsDatum.southMinutes, onChainsDatum.westMinutes}, datum::ShiftWay::ToWgs84);
  const GeoPosition north_east = datum::FixedShifted(
      {onChainsDatum.northMinutes, onChainsDatum.eastMinutes}, datum::ShiftWay::ToWgs84);
  return {south_west.latMinutes, south_west.lonMinutes, north_east.latMinutes,
          north_east.lonMinutes};
}

}  // namespace skerrit
