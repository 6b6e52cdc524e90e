// The coast reader module: a small shared object, opened when the lattice
// picture first needs the coast, that alone links netCDF (and through it
// HDF5), so the dialog starts without them.
//
// The module reads the bins of a GMT binned GSHHS file that overlap an area
// and hands each to a sink as the file stores it; ui/coastline.h makes shore
// lines of them. Its one entry is a plain C function, so the program and the
// module share no C++ types.
//
// Installed in the library folder of the installation (lib/<multiarch>/skerrit/
// under /usr), and in the build tree where an installation puts it relative to
// the program, so that a program started from the build tree finds it the same
// way.
#pragma once

#include <optional>
#include <string>

extern "C" {

// What the reader hands on, in file order: once the bin size, then each bin
// in the area followed by its segments.
struct SkerritCoastSink {
  void* context;
  // The bin size, minutes of arc, and the bins in 360 degrees of longitude.
  void (*begin)(void* context, int binMinutes, int columns);
  // A bin, by its index in the file (rows of `columns` bins from the north
  // pole down, each row west to east from the 0 meridian), with the levels of
  // its four corners packed three bits each, the south-west one highest.
  void (*bin)(void* context, int index, int nodeLevels);
  // A segment of the last bin: its packed count, level and edges, and its
  // points as steps of 1/65535 of the bin from the south-west corner, stored
  // as signed shorts.
  void (*segment)(void* context, int packedInfo, const int* dx, const int* dy, int count);
};

// Reads the bins of the file at `path` that overlap the area from
// (`southMinutes`, `westMinutes`) to (`northMinutes`, `eastMinutes`), WGS84,
// minutes of arc; 1 when the file was read, 0 when it is no binned GSHHS file
// (what the sink got then is to be dropped).
typedef int (*SkerritReadCoastFunction)(const char* path, double southMinutes, double westMinutes,
                                        double northMinutes, double eastMinutes,
                                        const SkerritCoastSink* sink);
}

namespace skerrit {

// The entry's symbol in the module.
inline constexpr char kReadCoastSymbol[] = "skerrit_read_binned_coast";

// The module's file name.
inline constexpr char kCoastModuleName[] = "skerrit-coast.so";

// The module's place relative to the folder of the program (SKERRIT_COAST_MODULE_FROM_PROGRAM,
// given by the build: "../lib/x86_64-linux-gnu/skerrit/skerrit-coast.so" for
// an installation under /usr), or beside the program; the empty text when
// neither holds it.
std::string FindCoastModule(const std::string& programPath);

// The module of the running program, or the empty text.
std::string CoastModuleOfThisProgram();

// Where the running program looks for the module first, an installation's
// place, to name when it is not there.
std::string CoastModulePlaceOfThisProgram();

// The reader of the module at `modulePath`, opened once and kept open for the
// rest of the process; none when it cannot be opened or has no entry.
std::optional<SkerritReadCoastFunction> OpenCoastReader(const std::string& modulePath);

// The same, or, when there is none, the loader's reason (the empty text for
// an empty path).
struct CoastReaderOpening {
  std::optional<SkerritReadCoastFunction> reader;
  std::string loaderReason;
};
CoastReaderOpening OpenCoastReaderSaying(const std::string& modulePath);

}  // namespace skerrit
