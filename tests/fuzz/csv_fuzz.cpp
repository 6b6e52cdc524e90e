// The converter's CSV path: the reader fed in pieces, whole runs of the
// conversion to CSV and to GPX, and their outputs read back.
//
// The input is the CSV file itself. Its bytes taken from the end also give
// the sizes of the pieces the reader is fed in, and its length the reading
// error for the ellipse (--lane-error).
#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/batch_conversion.h"
#include "csv/csv_reader.h"
#include "csv/input_encoding.h"
#include "fuzz_check.h"

namespace skerrit::fuzz {
namespace {

namespace fs = std::filesystem;

// Pieces are 0 to this many bytes long less one: enough to split every CRLF,
// byte-order mark and quoted field at every place in a small input.
constexpr std::size_t kPieceSizes = 67;

// The columns of the output that bracket the carried-through ones.
constexpr std::string_view kLineColumn = "line";
constexpr std::string_view kLastComputedColumn = "known_km";
constexpr std::string_view kStatusColumn = "status";
constexpr std::string_view kMessageColumn = "message";
constexpr std::size_t kColumnsAfterCarried = 2;  // status, message
constexpr std::string_view kConverted = "ok";
constexpr std::string_view kRefused = "error";
constexpr std::string_view kToCheck = "check";  // converted, but to be checked

// One directory for the whole run of this process, removed at its end.
class Workspace {
 public:
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "skerrit-fuzz-csv-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    dir_ = pattern;
    errors_ = std::fopen("/dev/null", "w");
    if (errors_ == nullptr) {
      std::perror("/dev/null");
      std::abort();
    }
  }
  ~Workspace() {
    std::fclose(errors_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const fs::path& Dir() const { return dir_; }
  fs::path Input() const { return dir_ / "in.csv"; }
  fs::path CsvOutput() const { return dir_ / "out.csv"; }
  fs::path GpxOutput() const { return dir_ / "out.gpx"; }
  std::FILE* Errors() const { return errors_; }

 private:
  fs::path dir_;
  std::FILE* errors_ = nullptr;
};

Workspace& TheWorkspace() {
  static Workspace workspace;
  return workspace;
}

struct Row {
  long line = 0;
  std::vector<std::string> fields;
  bool operator==(const Row&) const = default;
};

class CollectingSink final : public csv::CsvRowSink {
 public:
  files::Result<void> OnHeader(long line, std::span<const std::string_view> names,
                               const csv::CsvDialect& headerDialect) override {
    dialect = headerDialect;
    return OnRow(line, names);
  }
  files::Result<void> OnRow(long line, std::span<const std::string_view> fields) override {
    rows.push_back({line, {fields.begin(), fields.end()}});
    return {};
  }
  std::vector<Row> rows;  // the header first
  csv::CsvDialect dialect;
};

// All that a reader tells about a file.
struct Reading {
  bool ok = false;
  std::string error;
  std::vector<Row> rows;  // the header first
  char delimiter = '\0';
  bool headerCrlf = false;
  bool byteOrderMark = false;
  long firstWindows1252Line = 0;
  bool operator==(const Reading&) const = default;
};

// Reads `bytes` fed in pieces of the given sizes, as the converter feeds a
// file: Finish only when every piece was taken.
Reading Read(std::string_view bytes, const std::vector<std::size_t>& pieces) {
  CollectingSink sink;
  csv::CsvReader reader(sink);
  Reading reading;
  files::Result<void> read;
  std::size_t at = 0;
  for (const std::size_t piece : pieces) {
    read = reader.Feed(bytes.substr(at, piece));
    if (!read)
      break;
    at += piece;
  }
  if (read)
    read = reader.Finish();
  reading.ok = static_cast<bool>(read);
  reading.error = read.Reason();
  reading.rows = std::move(sink.rows);
  reading.delimiter = sink.dialect.delimiter;
  reading.headerCrlf = sink.dialect.crlf;
  reading.byteOrderMark = sink.dialect.byteOrderMark;
  reading.firstWindows1252Line = reader.FirstWindows1252Line();
  return reading;
}

Reading ReadWhole(std::string_view bytes) {
  return Read(bytes, {bytes.size()});
}

// Piece sizes from the input's bytes, last first, until the pieces cover it.
// An empty piece is fed as it is.
std::vector<std::size_t> PiecesOf(std::string_view bytes) {
  std::vector<std::size_t> pieces;
  std::size_t covered = 0;
  std::size_t next = bytes.size();
  while (covered < bytes.size()) {
    next = next == 0 ? bytes.size() - 1 : next - 1;
    const std::size_t size = static_cast<unsigned char>(bytes[next]) % kPieceSizes;
    pieces.push_back(std::min(size, bytes.size() - covered));
    covered += pieces.back();
    // An empty piece moves nothing on: let the next one do it.
    if (size == 0) {
      pieces.push_back(1);
      ++covered;
    }
  }
  return pieces;
}

std::string RowText(const Row& row) {
  std::string text = "line " + std::to_string(row.line) + ":";
  for (const std::string& field : row.fields)
    text += " " + Quoted(field);
  return text;
}

void CheckPiecewise(std::string_view bytes) {
  const Reading whole = ReadWhole(bytes);
  const Reading pieces = Read(bytes, PiecesOf(bytes));
  if (pieces == whole)
    return;
  std::string detail = "whole: ok " + std::to_string(whole.ok) + " " + Quoted(whole.error) + ", " +
                       std::to_string(whole.rows.size()) + " rows; in pieces: ok " +
                       std::to_string(pieces.ok) + " " + Quoted(pieces.error) + ", " +
                       std::to_string(pieces.rows.size()) + " rows";
  for (std::size_t i = 0; i < whole.rows.size() && i < pieces.rows.size(); ++i) {
    if (whole.rows[i] != pieces.rows[i]) {
      detail += "; first difference, whole " + RowText(whole.rows[i]) + ", in pieces " +
                RowText(pieces.rows[i]);
      break;
    }
  }
  Violated("the reader gives the same rows fed in pieces as fed whole", detail);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::perror(path.c_str());
    std::abort();
  }
}

// The reading error the runs take, from the input's length: one of
// kLaneSigmaSteps, spread evenly in their logarithm over the whole range.
constexpr std::size_t kLaneSigmaSteps = 32;
double LaneSigmaOf(std::string_view bytes) {
  const double step = static_cast<double>(bytes.size() % kLaneSigmaSteps) / (kLaneSigmaSteps - 1);
  return convert::kLowestLaneSigma *
         std::pow(convert::kHighestLaneSigma / convert::kLowestLaneSigma, step);
}

int Convert(const fs::path& output, convert::OutputFormat format, double laneSigma) {
  Workspace& workspace = TheWorkspace();
  convert::ConversionOptions options;
  options.input = workspace.Input().string();
  options.output = output.string();
  options.format = format;
  options.laneSigma = laneSigma;
  return convert::RunConversion(options, workspace.Errors());
}

std::string_view FieldAt(const std::vector<std::string>& fields, std::size_t index) {
  return index < fields.size() ? std::string_view(fields[index]) : std::string_view();
}

// The CSV output of a run that read the whole input: one row per input row,
// in order, with its line and its carried-through columns. Returns the
// number of rows that converted.
std::size_t CheckCsvOutput(const Reading& input, const std::string& output, int status) {
  csv::Utf8Validator utf8;
  utf8.Feed(output);
  Require(utf8.Complete(), "the CSV output is UTF-8");

  const Reading back = ReadWhole(output);
  Require(back.ok, "the CSV output reads back", Quoted(back.error));
  Require(!back.rows.empty(), "the CSV output has a header");
  const std::vector<std::string>& header = back.rows.front().fields;
  const std::vector<std::string>& inputHeader = input.rows.front().fields;
  const std::string headerText = "output " + RowText(back.rows.front());
  std::size_t lastComputed = 0;
  while (lastComputed < header.size() && header[lastComputed] != kLastComputedColumn)
    ++lastComputed;
  Require(!header.empty() && header.front() == kLineColumn &&
              lastComputed + kColumnsAfterCarried < header.size() &&
              header[header.size() - kColumnsAfterCarried] == kStatusColumn &&
              header.back() == kMessageColumn,
          "the CSV output's header has line first, then known_km, and status and message last",
          headerText);

  // A column is carried through by its name alone, so every input column of
  // a carried name is one.
  const std::set<std::string> carriedNames(header.begin() + static_cast<long>(lastComputed) + 1,
                                           header.end() - kColumnsAfterCarried);
  std::vector<std::size_t> carried;
  for (std::size_t i = 0; i < inputHeader.size(); ++i) {
    if (carriedNames.contains(inputHeader[i]))
      carried.push_back(i);
  }
  const std::size_t firstCarried = lastComputed + 1;
  Require(carried.size() == header.size() - kColumnsAfterCarried - firstCarried,
          "the CSV output carries each column of a carried name",
          headerText + "; input " + RowText(input.rows.front()));

  Require(back.rows.size() == input.rows.size(), "the CSV output has one row per input row",
          std::to_string(input.rows.size() - 1) + " input rows, " +
              std::to_string(back.rows.size() - 1) + " output rows");
  std::size_t converted = 0;  // ok or to check: a position, a waypoint
  std::size_t ok = 0;
  long previousLine = 0;
  for (std::size_t r = 1; r < back.rows.size(); ++r) {
    const Row& in = input.rows[r];
    const Row& out = back.rows[r];
    const std::string detail = "input " + RowText(in) + "; output " + RowText(out);
    // A row refused for more fields than its header keeps the fields past
    // the header after its message, so that it is refused again (empty ones
    // past the header are no surplus).
    const std::size_t surplus =
        in.fields.size() > inputHeader.size() ? in.fields.size() - inputHeader.size() : 0;
    Require(out.fields.size() >= header.size() && out.fields.size() <= header.size() + surplus,
            "every output row has every column, a refused row its surplus fields after them",
            detail);
    const std::size_t kept = out.fields.size() - header.size();
    for (std::size_t k = 0; k < kept; ++k) {
      Require(out.fields[header.size() + k] == in.fields[inputHeader.size() + k],
              "a refused row keeps its surplus fields unchanged", detail);
    }
    long line = 0;
    const std::string& lineText = out.fields.front();
    const auto [end, ec] =
        std::from_chars(lineText.data(), lineText.data() + lineText.size(), line);
    Require(ec == std::errc() && end == lineText.data() + lineText.size() && line == in.line &&
                line > previousLine,
            "an output row names its input row's line, in order", detail);
    previousLine = line;
    for (std::size_t c = 0; c < carried.size(); ++c) {
      Require(out.fields[firstCarried + c] == FieldAt(in.fields, carried[c]),
              "an output row carries its input row's columns unchanged", detail);
    }
    const std::string& rowStatus = out.fields[header.size() - kColumnsAfterCarried];
    Require(rowStatus == kConverted || rowStatus == kToCheck || rowStatus == kRefused,
            "a row's status is ok, check or error", detail);
    Require(kept == 0 || rowStatus == kRefused, "a row of surplus fields is refused", detail);
    if (rowStatus != kRefused)
      ++converted;
    if (rowStatus == kConverted)
      ++ok;
  }
  const bool allOk = ok + 1 == back.rows.size();
  Require((status == convert::kAllConverted) == allOk,
          "the exit status is 0 exactly when every row is ok",
          "status " + std::to_string(status) + ", " + std::to_string(ok) + " of " +
              std::to_string(back.rows.size() - 1) + " ok");
  return converted;
}

void CheckGpxOutput(const fs::path& path, std::size_t converted) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file(path.c_str());
  Require(static_cast<bool>(parsed), "the GPX output is well-formed XML",
          std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset));
  const auto waypoints = document.child("gpx").children("wpt");
  const auto count = static_cast<std::size_t>(std::distance(waypoints.begin(), waypoints.end()));
  Require(count == converted, "the GPX output has a waypoint for each row that converted",
          std::to_string(count) + " waypoints, " + std::to_string(converted) + " rows converted");
}

// Only the input and the outputs of a complete run: no temporary file left.
void CheckNothingLeft() {
  const Workspace& workspace = TheWorkspace();
  for (const fs::directory_entry& entry : fs::directory_iterator(workspace.Dir())) {
    const fs::path& path = entry.path();
    Require(
        path == workspace.Input() || path == workspace.CsvOutput() || path == workspace.GpxOutput(),
        "a run leaves no file behind but its output", path.string());
  }
}

bool Completed(int status) {
  return status == convert::kAllConverted || status == convert::kSomeRowsFailed;
}

void CheckConversion(std::string_view bytes) {
  Workspace& workspace = TheWorkspace();
  std::error_code ignored;
  fs::remove(workspace.CsvOutput(), ignored);
  fs::remove(workspace.GpxOutput(), ignored);
  WriteFile(workspace.Input(), bytes);

  const double laneSigma = LaneSigmaOf(bytes);
  const int csvStatus = Convert(workspace.CsvOutput(), convert::OutputFormat::Csv, laneSigma);
  const int gpxStatus = Convert(workspace.GpxOutput(), convert::OutputFormat::Gpx, laneSigma);
  const std::string statuses =
      "CSV status " + std::to_string(csvStatus) + ", GPX status " + std::to_string(gpxStatus);
  Require(Completed(csvStatus) || csvStatus == convert::kUsageOrInputError,
          "the exit status is 0, 1 or 2", statuses);
  Require(csvStatus == gpxStatus, "the same input gives the same exit status in CSV and GPX",
          statuses);
  CheckNothingLeft();
  if (!Completed(csvStatus)) {
    Require(!fs::exists(workspace.CsvOutput()) && !fs::exists(workspace.GpxOutput()),
            "a run that fails leaves no output file", statuses);
    return;
  }
  const Reading input = ReadWhole(bytes);
  Require(input.ok && !input.rows.empty(), "a completed run read the whole input",
          statuses + ", " + Quoted(input.error));
  const std::size_t converted = CheckCsvOutput(input, ReadFile(workspace.CsvOutput()), csvStatus);
  CheckGpxOutput(workspace.GpxOutput(), converted);
}

}  // namespace
}  // namespace skerrit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skerrit::fuzz;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckPiecewise(bytes);
  CheckConversion(bytes);
  return 0;
}
