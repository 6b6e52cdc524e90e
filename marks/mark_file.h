// A file of marks as the lattice picture and the known marks read it: the
// converter's input or output CSV (any dialect and encoding the converter
// reads, the header names in English or Danish), or GPX waypoints. The texts
// are the file's own, not yet tested by the field rules: each row is then
// converted, or taken as a known mark, as the converter would.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/result.h"

namespace skerrit::marks {

// A column of a row that the converter does not read but carries through (a
// depth, a note): its header name as the file gives it, and the row's text.
struct CarriedField {
  std::string name, text;
};

struct MarkRow {
  long line = 0;  // the row's line in the file, 1 first (a GPX waypoint's line)
  // The name column, or a waypoint's <name>; may be empty.
  std::string name;
  // The known columns' texts, empty where the file has none. A GPX waypoint
  // gives its lat and lon attributes as wgs84Lat and wgs84Lon, and the chain
  // and readings where its description is the converter's own.
  std::string chain, red, green, purple, lat, lon, wgs84Lat, wgs84Lon;
  // The carried columns of a CSV row that are not empty, in file order.
  std::vector<CarriedField> carried;
  // A CSV row of a converter's output that has none of a fix's own figures
  // (RowFields::writtenAsPosition).
  bool writtenAsPosition = false;
};

struct MarkFile {
  std::vector<MarkRow> rows;  // in file order
};

// The most rows a file of marks may hold.
inline constexpr std::size_t kMostMarks = 200000;
// The most bytes its marks may take in memory: their texts, and for each row
// and carried field its record. About the file's own size for a file of the
// converter's columns.
inline constexpr std::uint64_t kMostMarkBytes = std::uint64_t{512} << 20;
// The most bytes of a GPX file between two things the XML parser hands out
// (a tag with its attributes, a comment), which it must hold whole.
inline constexpr std::uint64_t kMostXmlTokenBytes = std::uint64_t{1} << 20;

// How a read is watched and stopped from another thread (a window that
// reads off its own thread).
struct ReadWatch {
  // Called now and then, on the reading thread, with the rows read so far
  // (for a GPX file, the waypoints begun); may be empty.
  std::function<void(long rows)> progress;
  // When it turns true the read ends soon, within a fraction of a second
  // even while it waits on a pipe with nothing to read, with the cause
  // files::Cause::Stopped. May be null.
  const std::atomic<bool>* stop = nullptr;
};

// Reads the marks of `path` ("-" for standard input), opened and read once,
// so a pipe, a FIFO or /dev/stdin reads as a file does; CSV or GPX is told
// from its first bytes. Fails with the reason ("line 7: a quoted field is not
// closed") for a file that cannot be read or parsed, or that holds more than
// kMostMarks rows or kMostMarkBytes; memory stays within about these bounds
// whatever the file holds.
files::Result<MarkFile> ReadMarkFile(const std::string& path, const ReadWatch& watch);
files::Result<MarkFile> ReadMarkFile(const std::string& path);

}  // namespace skerrit::marks
