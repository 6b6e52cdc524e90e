// The reader of files of marks (CSV or GPX): the input is the file itself,
// read from a file and from a pipe that a thread fills in pieces, which the
// first bytes of the input size. A file read once must read the same from
// either, however its bytes arrive: the same marks, or the same reason. What
// it reads keeps within its bounds, in the file's order.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "csv/csv_reader.h"
#include "fuzz_check.h"
#include "marks/mark_file.h"

namespace skerrit::fuzz {
namespace {

namespace fs = std::filesystem;

// Pieces of the pipe are 1 to this many bytes: enough to split a byte-order
// mark, a tag or a CRLF at every place.
constexpr std::size_t kPieceSizes = 31;

class Workspace {
 public:
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "skerrit-fuzz-marks-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    dir_ = pattern;
    std::signal(SIGPIPE, SIG_IGN);  // a reader that stops early fails the writer's write only
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path File() const { return dir_ / "marks"; }

 private:
  fs::path dir_;
};

Workspace& Space() {
  static Workspace space;
  return space;
}

std::string Shown(const marks::MarkRow& row) {
  std::string shown = std::to_string(row.line);
  for (const std::string* text : {&row.name, &row.chain, &row.red, &row.green, &row.purple,
                                  &row.lat, &row.lon, &row.wgs84Lat, &row.wgs84Lon})
    shown += " " + Quoted(*text);
  for (const marks::CarriedField& field : row.carried)
    shown += " " + Quoted(field.name) + "=" + Quoted(field.text);
  return shown;
}

// The file's bytes through a pipe, written in pieces of the sizes the input
// begins with.
files::Result<marks::MarkFile> ReadThroughPipe(const std::string& bytes) {
  int ends[2];
  Require(pipe(ends) == 0, "a pipe is made");
  std::thread writer([&bytes, in = ends[1]] {
    for (std::size_t at = 0, piece = 0; at < bytes.size(); ++piece) {
      const std::size_t size =
          1 + static_cast<unsigned char>(bytes[piece % bytes.size()]) % kPieceSizes;
      const ssize_t wrote = write(in, bytes.data() + at, std::min(size, bytes.size() - at));
      if (wrote <= 0)
        break;
      at += static_cast<std::size_t>(wrote);
    }
    close(in);
  });
  files::Result<marks::MarkFile> read =
      marks::ReadMarkFile("/proc/self/fd/" + std::to_string(ends[0]));
  close(ends[0]);
  writer.join();
  return read;
}

void CheckMarks(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path path = Space().File();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  const files::Result<marks::MarkFile> file = marks::ReadMarkFile(path.string());
  const files::Result<marks::MarkFile> piped = ReadThroughPipe(bytes);

  Require(static_cast<bool>(file) == static_cast<bool>(piped), "a pipe reads as the file does",
          "file: " + (file ? std::string("read") : file.Reason()) +
              "; pipe: " + (piped ? std::string("read") : piped.Reason()));
  if (!file) {
    Require(!file.Reason().empty(), "a refused file has a reason");
    Require(file.Reason() == piped.Reason(), "a pipe is refused as the file is",
            Quoted(file.Reason()) + " against " + Quoted(piped.Reason()));
    return;
  }
  Require(file->rows.size() == piped->rows.size(), "a pipe gives the file's marks",
          std::to_string(file->rows.size()) + " against " + std::to_string(piped->rows.size()));
  Require(file->rows.size() <= marks::kMostMarks, "no more than the most marks");
  long line = 1;
  for (std::size_t i = 0; i < file->rows.size(); ++i) {
    const marks::MarkRow& row = file->rows[i];
    Require(Shown(row) == Shown(piped->rows[i]), "a pipe gives the file's marks",
            Shown(row) + " against " + Shown(piped->rows[i]));
    Require(row.line >= line, "marks in the file's order, from line 1",
            "row " + std::to_string(i) + " on line " + std::to_string(row.line));
    line = row.line;
    for (const std::string* text : {&row.name, &row.chain, &row.red, &row.green, &row.purple,
                                    &row.lat, &row.lon, &row.wgs84Lat, &row.wgs84Lon})
      Require(text->size() <= csv::CsvReader::kMaxFieldBytes, "no text past a field's bound");
  }
}

}  // namespace
}  // namespace skerrit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skerrit::fuzz::CheckMarks(data, size);
  return 0;
}
