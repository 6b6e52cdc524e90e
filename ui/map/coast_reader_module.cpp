// The coast reader module (ui/coast_module.h): the bins of a binned GSHHS
// file that overlap an area, read with netCDF. Only the rows of bins in the
// area are read, and of each only the stretch of segments and points that its
// bins hold, not the whole earth.
#include <netcdf.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui/map/coast_module.h"

namespace {

constexpr double kMinutesPerDegree = 60.0;
constexpr double kNorthPoleMinutes = 90.0 * kMinutesPerDegree;

// The netCDF file, closed when it goes out of scope.
class NetcdfFile {
 public:
  explicit NetcdfFile(const char* path) {
    // The id is reset to -1 on failure, which both IsOpen and the destructor take as nothing to
    // close.
    if (nc_open(path, NC_NOWRITE, &id_) != NC_NOERR)
      id_ = -1;
  }
  ~NetcdfFile() {
    if (id_ >= 0)
      nc_close(id_);
  }
  // A copy would close the same netCDF id a second time.
  NetcdfFile(const NetcdfFile&) = delete;
  NetcdfFile& operator=(const NetcdfFile&) = delete;

  bool IsOpen() const { return id_ >= 0; }

  std::optional<int> Scalar(const char* name) const {
    int value = 0;
    int variable = 0;
    if (nc_inq_varid(id_, name, &variable) != NC_NOERR ||
        nc_get_var_int(id_, variable, &value) != NC_NOERR)
      return std::nullopt;
    return value;
  }

  // A variable of `length` values, one dimension; none when it is missing or
  // of another shape.
  std::optional<int> Variable(const char* name, std::size_t length) const {
    int variable = 0;
    int dimensions = 0;
    if (nc_inq_varid(id_, name, &variable) != NC_NOERR ||
        nc_inq_varndims(id_, variable, &dimensions) != NC_NOERR || dimensions != 1)
      return std::nullopt;
    // The length must equal the count the file states, so that positions checked against that
    // count also lie inside the variable.
    int dimension = 0;
    std::size_t found = 0;
    if (nc_inq_vardimid(id_, variable, &dimension) != NC_NOERR ||
        nc_inq_dimlen(id_, dimension, &found) != NC_NOERR || found != length)
      return std::nullopt;
    return variable;
  }

  // `count` values of a variable from `first` on, read as int; empty when
  // they cannot be read.
  std::vector<int> Ints(int variable, std::size_t first, std::size_t count) const {
    // A count of 0 gives an empty vector as well, so ReadBins asks only for non-empty ranges and
    // can take empty as failure.
    std::vector<int> values(count);
    if (count > 0 && nc_get_vara_int(id_, variable, &first, &count, values.data()) != NC_NOERR)
      return {};
    return values;
  }

 private:
  int id_ = -1;
};

// The order matters: the entry function fills this by position.
struct Area {
  double south, west, north, east;  // minutes of arc
};

// The bins of one row inside the area, the index of the first and one past
// the last; empty when none.
struct Stretch {
  std::size_t first = 0;
  std::size_t end = 0;
};

// Bins that merely touch the area count as inside. With 60-minute bins, an area from 420 to 600
// minutes east takes columns 6 to 10, so first is 6 and end is 11.
Stretch ColumnsInArea(const Area& area, int binMinutes, int columns) {
  Stretch stretch{static_cast<std::size_t>(columns), 0};
  for (int c = 0; c < columns; ++c) {
    const double west = c * static_cast<double>(binMinutes);
    if (west <= area.east && area.west <= west + binMinutes) {
      stretch.first = std::min(stretch.first, static_cast<std::size_t>(c));
      stretch.end = static_cast<std::size_t>(c) + 1;
    }
  }
  // No column matched: first still holds its starting value, columns, and is set to 0 to give the
  // plain empty stretch.
  if (stretch.end == 0)
    stretch.first = 0;
  return stretch;
}

// Checks the header counts and the shapes of the variables, then works row by row: the bins'
// values give the range of segments to read, and those segments give the range of points. Each
// range is read in one piece before the row is handed to the sink.
int ReadBins(const char* path, const Area& area, const SkerritCoastSink& sink) {
  const NetcdfFile file(path);
  if (!file.IsOpen())
    return 0;
  const std::optional<int> bin_minutes = file.Scalar("Bin_size_in_minutes");
  const std::optional<int> columns = file.Scalar("N_bins_in_360_longitude_range");
  const std::optional<int> bin_count = file.Scalar("N_bins_in_file");
  const std::optional<int> segment_count = file.Scalar("N_segments_in_file");
  const std::optional<int> point_count = file.Scalar("N_points_in_file");
  if (!bin_minutes || !columns || !bin_count || !segment_count || !point_count ||
      *bin_minutes <= 0 || *columns <= 0 || *bin_count <= 0 || *segment_count < 0 ||
      *point_count < 0)
    return 0;
  const auto bins = static_cast<std::size_t>(*bin_count);
  const auto segments = static_cast<std::size_t>(*segment_count);
  const auto points = static_cast<std::size_t>(*point_count);
  const std::optional<int> first_segment_of = file.Variable("Id_of_first_segment_in_a_bin", bins);
  const std::optional<int> node_levels_of = file.Variable("Embedded_node_levels_in_a_bin", bins);
  const std::optional<int> segments_of = file.Variable("N_segments_in_a_bin", bins);
  const std::optional<int> info_of =
      file.Variable("Embedded_npts_levels_exit_entry_for_a_segment", segments);
  const std::optional<int> first_point_of =
      file.Variable("Id_of_first_point_in_a_segment", segments);
  const std::optional<int> dx_of =
      file.Variable("Relative_longitude_from_SW_corner_of_bin", points);
  const std::optional<int> dy_of = file.Variable("Relative_latitude_from_SW_corner_of_bin", points);
  // A file without segments or points may lack the variables that describe them.
  if (!first_segment_of || !node_levels_of || !segments_of ||
      (segments > 0 && (!info_of || !first_point_of)) || (points > 0 && (!dx_of || !dy_of)))
    return 0;

  // Nothing reaches the sink before the header has passed, but a read that fails in a later row
  // still returns 0 after earlier rows were delivered.
  sink.begin(sink.context, *bin_minutes, *columns);
  const auto row_length = static_cast<std::size_t>(*columns);
  const Stretch in_row = ColumnsInArea(area, *bin_minutes, *columns);
  // Rounded up to include a last row that is not full: 1000 bins in rows of 360 make 3 rows.
  const std::size_t rows = (bins + row_length - 1) / row_length;
  for (std::size_t row = 0; row < rows && in_row.end > in_row.first; ++row) {
    // Rows count down from the pole: with 60-minute bins, row 34 has its south edge at 5400 - 35 *
    // 60 = 3300 minutes, 55 degrees north.
    const double south = kNorthPoleMinutes - static_cast<double>(row + 1) * *bin_minutes;
    if (!(south <= area.north && area.south <= south + *bin_minutes))
      continue;
    const std::size_t first_bin = row * row_length + in_row.first;
    // A short last row ends at the file's last bin, possibly before the area's first column.
    const std::size_t end_bin = std::min(bins, row * row_length + in_row.end);
    if (end_bin <= first_bin)
      continue;
    const std::size_t bin_span = end_bin - first_bin;
    const std::vector<int> first_segment = file.Ints(*first_segment_of, first_bin, bin_span);
    const std::vector<int> node_levels = file.Ints(*node_levels_of, first_bin, bin_span);
    const std::vector<int> segments_in_bin = file.Ints(*segments_of, first_bin, bin_span);
    if (first_segment.empty() || node_levels.empty() || segments_in_bin.empty())
      return 0;
    // The segments of the row's bins, and the points of those segments.
    std::size_t segment_begin = segments;
    std::size_t segment_end = 0;
    for (std::size_t b = 0; b < bin_span; ++b) {
      // Negative values are ruled out first, since the casts would turn them into huge unsigned
      // numbers.
      if (first_segment[b] < 0 || segments_in_bin[b] < 0 ||
          static_cast<std::size_t>(first_segment[b]) +
                  static_cast<std::size_t>(segments_in_bin[b]) >
              segments)
        return 0;
      // An empty bin's first segment must not widen the range to be read.
      if (segments_in_bin[b] == 0)
        continue;
      segment_begin = std::min(segment_begin, static_cast<std::size_t>(first_segment[b]));
      segment_end = std::max(segment_end, static_cast<std::size_t>(first_segment[b]) +
                                              static_cast<std::size_t>(segments_in_bin[b]));
    }
    std::vector<int> info;
    std::vector<int> first_point;
    if (segment_end > segment_begin) {
      info = file.Ints(*info_of, segment_begin, segment_end - segment_begin);
      first_point = file.Ints(*first_point_of, segment_begin, segment_end - segment_begin);
      if (info.empty() || first_point.empty())
        return 0;
    }
    // A segment's points are used only when they lie in the file, as before.
    const auto points_of = [&](std::size_t s) {
      // The point count sits above the low nine bits: 2624 is 5 * 512 + 64, so five points, with
      // level 1 in bits 6 to 8. Fewer than two points draw no line.
      const int n = info[s] >> 9;
      const int start = first_point[s];
      const bool usable = n >= 2 && start >= 0 &&
                          static_cast<std::size_t>(start) + static_cast<std::size_t>(n) <= points;
      return usable ? Stretch{static_cast<std::size_t>(start),
                              static_cast<std::size_t>(start) + static_cast<std::size_t>(n)}
                    : Stretch{};
    };
    // The range starts inverted, so it stays empty when no segment is usable. Unusable segments
    // are left out, or a bad start could stretch the read.
    std::size_t point_begin = points;
    std::size_t point_end = 0;
    for (std::size_t s = 0; s < info.size(); ++s) {
      const Stretch stretch = points_of(s);
      if (stretch.end > stretch.first) {
        point_begin = std::min(point_begin, stretch.first);
        point_end = std::max(point_end, stretch.end);
      }
    }
    std::vector<int> dx;
    std::vector<int> dy;
    if (point_end > point_begin) {
      dx = file.Ints(*dx_of, point_begin, point_end - point_begin);
      dy = file.Ints(*dy_of, point_begin, point_end - point_begin);
      if (dx.empty() || dy.empty())
        return 0;
    }
    // A bin goes out before its segments, because the sink attaches each segment to the latest
    // bin. Bins without segments are sent too, as their corner levels still tell land from water.
    for (std::size_t b = 0; b < bin_span; ++b) {
      sink.bin(sink.context, static_cast<int>(first_bin + b), node_levels[b]);
      const auto first = static_cast<std::size_t>(first_segment[b]);
      for (std::size_t s = first; s < first + static_cast<std::size_t>(segments_in_bin[b]); ++s) {
        // Segment numbers count through the file, while info and first_point begin at
        // segment_begin.
        const std::size_t local = s - segment_begin;
        const Stretch stretch = points_of(local);
        if (stretch.end <= stretch.first)
          continue;
        // With point_begin 1200, a segment at points 1350 to 1354 starts at offset 150. The
        // pointers reach into this row's vectors, so the sink must copy what it wants to keep.
        const std::size_t offset = stretch.first - point_begin;
        sink.segment(sink.context, info[local], dx.data() + offset, dy.data() + offset,
                     static_cast<int>(stretch.end - stretch.first));
      }
    }
  }
  return 1;
}

}  // namespace

// C linkage and default visibility let dlsym find the function by its plain name, which must stay
// equal to kReadCoastSymbol.
extern "C" __attribute__((visibility("default"))) int skerrit_read_binned_coast(
    const char* path, double southMinutes, double westMinutes, double northMinutes,
    double eastMinutes, const SkerritCoastSink* sink) {
  if (path == nullptr || sink == nullptr)
    return 0;
  return ReadBins(path, {southMinutes, westMinutes, northMinutes, eastMinutes}, *sink);
}
