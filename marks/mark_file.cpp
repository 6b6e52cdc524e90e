#include "marks/mark_file.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <utility>

#include "csv/csv_reader.h"
#include "csv/input_encoding.h"
#include "csv/input_source.h"
#include "files/reason_text.h"
#include "marks/header_map.h"

namespace skerrit::marks {
namespace {

constexpr std::size_t kReadBytes = 1 << 16;
// Enough of a file's start to tell XML from CSV: a byte-order mark and the
// blank lines before the first tag.
constexpr std::size_t kSniffBytes = 4096;

files::Failure TooManyMarks() {
  return files::Failure{files::Cause::TooManyMarks, 0, {}, kMostMarks};
}

class MarkSink final : public csv::CsvRowSink {
 public:
  explicit MarkSink(MarkFile& file) : file_(file) {}

  files::Result<void> OnHeader(long, std::span<const std::string_view> names,
                               const csv::CsvDialect&) override {
    files::Result<HeaderMap> header =
        MapHeader(std::vector<std::string>(names.begin(), names.end()));
    if (!header)
      return header.Why();
    header_ = std::move(*header);
    return {};
  }

  files::Result<void> OnRow(long line, std::span<const std::string_view> fields) override {
    if (file_.rows.size() == kMostMarks)
      return TooManyMarks();
    const auto at = [&](KnownColumn column) {
      return std::string(FieldAt(fields, header_.known[static_cast<std::size_t>(column)]));
    };
    file_.rows.push_back(MarkRow{line,
                                 at(KnownColumn::Name),
                                 at(KnownColumn::Chain),
                                 at(KnownColumn::Red),
                                 at(KnownColumn::Green),
                                 at(KnownColumn::Purple),
                                 at(KnownColumn::Lat),
                                 at(KnownColumn::Lon),
                                 at(KnownColumn::Wgs84Lat),
                                 at(KnownColumn::Wgs84Lon),
                                 {},
                                 WrittenAsPosition(header_, fields)});
    for (std::size_t i = 0; i < header_.carried.size(); ++i) {
      const std::string_view text = FieldAt(fields, header_.carried[i]);
      if (!text.empty())
        file_.rows.back().carried.push_back({header_.carriedNames[i], std::string(text)});
    }
    return {};
  }

  bool SawHeader() const { return header_.fieldCount > 0; }

 private:
  MarkFile& file_;
  HeaderMap header_;
};

files::Result<MarkFile> ReadCsv(const std::string& path) {
  csv::InputSource input;
  if (const files::Result<void> opened = input.Open(path); !opened)
    return opened.Why();
  MarkFile file;
  MarkSink sink(file);
  csv::CsvReader reader(sink);
  std::vector<char> chunk(kReadBytes);
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), input.Stream())) > 0) {
    if (const files::Result<void> fed = reader.Feed(std::string_view(chunk.data(), got)); !fed)
      return fed.Why();
  }
  if (std::ferror(input.Stream()))
    return files::Failure{files::Cause::CannotRead};
  if (const files::Result<void> finished = reader.Finish(); !finished)
    return finished.Why();
  if (!sink.SawHeader())
    return files::Failure{files::Cause::NoHeaderLine};
  return file;
}

// The whole file, or why it cannot be read.
files::Result<std::string> ReadAll(const std::string& path) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr)
    return files::SystemFailure(files::Cause::CannotOpen);
  std::string bytes;
  std::vector<char> chunk(kReadBytes);
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), stream)) > 0)
    bytes.append(chunk.data(), got);
  const bool failed = std::ferror(stream) != 0;
  std::fclose(stream);
  if (failed)
    return files::Failure{files::Cause::CannotRead};
  return bytes;
}

// Whether the file's first bytes, after a byte-order mark and blanks, open
// an XML tag.
bool LooksLikeXml(const std::string& path) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr)
    return false;  // the CSV reader says why
  char start[kSniffBytes];
  const std::size_t got = std::fread(start, 1, sizeof start, stream);
  std::fclose(stream);
  std::string_view bytes(start, got);
  if (bytes.starts_with(csv::kByteOrderMark))
    bytes.remove_prefix(csv::kByteOrderMark.size());
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && bytes[first] == '<';
}

// Counts the lines up to ever later offsets of one text.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text_(text) {}
  long LineAt(std::ptrdiff_t offset) {
    const auto end = static_cast<std::size_t>(offset < 0 ? 0 : offset);
    for (; counted_ < end && counted_ < text_.size(); ++counted_) {
      if (text_[counted_] == '\n')
        ++line_;
    }
    return line_;
  }

 private:
  std::string_view text_;
  std::size_t counted_ = 0;
  long line_ = 1;
};

std::string_view LocalName(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The chain and readings of a description that the converter wrote: "Kæde
// 7B, rød A 12.345, grøn …", perhaps after a row's suggestion.
void ReadDescription(std::string_view description, MarkRow& row) {
  constexpr std::string_view kChain = "Kæde ";
  std::size_t at = description.starts_with(kChain) ? 0 : description.find(". Kæde ");
  if (at == std::string_view::npos)
    return;
  if (at != 0)
    at += 2;
  std::string_view rest = description.substr(at + kChain.size());
  rest = rest.substr(0, rest.find('\n'));
  const std::pair<std::string_view, std::string*> readings[] = {
      {"rød ", &row.red}, {"grøn ", &row.green}, {"violet ", &row.purple}};
  for (bool first = true; !rest.empty(); first = false) {
    const std::size_t end = rest.find(", ");
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    if (first) {
      row.chain = std::string(part);
      continue;
    }
    bool reading = false;
    for (const auto& [word, text] : readings) {
      if (part.starts_with(word)) {
        *text = std::string(part.substr(word.size()));
        reading = true;
      }
    }
    if (!reading)
      return;  // the readings are over: the pair follows them
  }
}

files::Result<MarkFile> ReadGpx(const std::string& path) {
  files::Result<std::string> bytes = ReadAll(path);
  if (!bytes)
    return bytes.Why();
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(bytes->data(), bytes->size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    LineCounter lines(*bytes);
    return files::Failure{files::Cause::NotXml,
                          lines.LineAt(parsed.offset),
                          {parsed.description()},
                          static_cast<std::uint64_t>(parsed.status)};
  }
  const pugi::xml_node root = document.document_element();
  if (LocalName(root.name()) != "gpx")
    return files::Failure{files::Cause::NotGpx, 0, {root.name()}};
  MarkFile file;
  LineCounter lines(*bytes);
  for (const pugi::xml_node waypoint : root.children()) {
    if (LocalName(waypoint.name()) != "wpt")
      continue;
    if (file.rows.size() == kMostMarks)
      return TooManyMarks();
    MarkRow row;
    row.line = lines.LineAt(waypoint.offset_debug());
    row.wgs84Lat = waypoint.attribute("lat").value();
    row.wgs84Lon = waypoint.attribute("lon").value();
    for (const pugi::xml_node child : waypoint.children()) {
      const std::string_view name = LocalName(child.name());
      if (name == "name")
        row.name = child.text().get();
      else if (name == "desc")
        ReadDescription(child.text().get(), row);
    }
    file.rows.push_back(std::move(row));
  }
  return file;
}

}  // namespace

files::Result<MarkFile> ReadMarkFile(const std::string& path) {
  return LooksLikeXml(path) ? ReadGpx(path) : ReadCsv(path);
}

}  // namespace skerrit::marks
