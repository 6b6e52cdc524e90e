#include "marks/mark_file.h"

#include <expat.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "csv/csv_reader.h"
#include "csv/input_encoding.h"
#include "files/reason_text.h"
#include "marks/header_map.h"

namespace skerrit::marks {
namespace {

constexpr std::size_t kReadBytes = 1 << 16;
// How often a read that can be stopped looks at its stop while it waits.
constexpr int kStopLookMilliseconds = 50;

files::Failure Stopped() {
  return files::Failure{files::Cause::Stopped};
}

// The file's bytes, from one descriptor opened once: a pipe gives what it
// gives once only, so nothing may be read twice.
class ByteSource {
 public:
  explicit ByteSource(const std::atomic<bool>* stop) : stop_(stop) {}
  ~ByteSource() {
    if (owned_)
      close(descriptor_);
  }
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  files::Result<void> Open(const std::string& path) {
    if (path == "-") {
      descriptor_ = STDIN_FILENO;
    } else {
      // Not blocking: a FIFO without a writer opens at once, and the wait
      // for one is a wait for bytes, which a stop ends.
      descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      if (descriptor_ < 0)
        return files::SystemFailure(files::Cause::CannotOpen);
      owned_ = true;
    }
    struct stat info {};
    if (fstat(descriptor_, &info) != 0)
      return files::SystemFailure(files::Cause::CannotRead);
    if (S_ISDIR(info.st_mode))
      return files::Failure{files::Cause::IsDirectory};
    return {};
  }

  // The next bytes into `to`, none at the end.
  files::Result<std::size_t> Read(std::span<char> to) {
    for (;;) {
      if (Stopping())
        return Stopped();
      pollfd wait{descriptor_, POLLIN, 0};
      const int ready = poll(&wait, 1, stop_ != nullptr ? kStopLookMilliseconds : -1);
      if (ready == 0 || (ready < 0 && errno == EINTR))
        continue;
      if (ready < 0)
        return files::SystemFailure(files::Cause::CannotRead);
      const ssize_t got = read(descriptor_, to.data(), to.size());
      if (got >= 0)
        return static_cast<std::size_t>(got);
      if (errno != EINTR && errno != EAGAIN)
        return files::SystemFailure(files::Cause::CannotRead);
    }
  }

  bool Stopping() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

 private:
  const std::atomic<bool>* stop_;
  int descriptor_ = -1;
  bool owned_ = false;
};

// The rows as they are read, held within kMostMarks and kMostMarkBytes.
class MarkCollector {
 public:
  // Counts `bytes` more held, failing past the bound.
  files::Result<void> Hold(std::uint64_t bytes) {
    held_ += bytes;
    if (held_ > kMostMarkBytes)
      return files::Failure{files::Cause::MarksTooLarge, 0, {}, kMostMarkBytes};
    return {};
  }
  // Room for one more row, or why not.
  files::Result<void> Room() {
    if (file_.rows.size() == kMostMarks)
      return files::Failure{files::Cause::TooManyMarks, 0, {}, kMostMarks};
    return Hold(sizeof(MarkRow));
  }
  void Add(MarkRow row) { file_.rows.push_back(std::move(row)); }
  long Rows() const { return static_cast<long>(file_.rows.size()); }
  MarkFile Take() { return std::move(file_); }

 private:
  MarkFile file_;
  std::uint64_t held_ = 0;
};

class MarkSink final : public csv::CsvRowSink {
 public:
  explicit MarkSink(MarkCollector& marks) : marks_(marks) {}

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
    if (files::Result<void> room = marks_.Room(); !room)
      return room;
    std::uint64_t bytes = 0;
    const auto at = [&](KnownColumn column) {
      const std::string_view text =
          FieldAt(fields, header_.known[static_cast<std::size_t>(column)]);
      bytes += text.size();
      return std::string(text);
    };
    MarkRow row{line,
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
                WrittenAsPosition(header_, fields)};
    for (std::size_t i = 0; i < header_.carried.size(); ++i) {
      const std::string_view text = FieldAt(fields, header_.carried[i]);
      if (text.empty())
        continue;
      bytes += sizeof(CarriedField) + header_.carriedNames[i].size() + text.size();
      if (files::Result<void> held = marks_.Hold(bytes); !held)
        return held;
      bytes = 0;
      row.carried.push_back({header_.carriedNames[i], std::string(text)});
    }
    if (files::Result<void> held = marks_.Hold(bytes); !held)
      return held;
    marks_.Add(std::move(row));
    return {};
  }

  // A header that MapHeader accepts has at least its chain column, so a count of 0 means that none
  // has arrived.
  bool SawHeader() const { return header_.fieldCount > 0; }

 private:
  MarkCollector& marks_;
  HeaderMap header_;
};

// Whether the file's first bytes, after a byte-order mark and blanks, open
// an XML tag; nullopt while only those have come.
std::optional<bool> OpensXml(std::string_view bytes, bool whole) {
  if (bytes.size() < csv::kByteOrderMark.size() && !whole && csv::kByteOrderMark.starts_with(bytes))
    return std::nullopt;
  if (bytes.starts_with(csv::kByteOrderMark))
    bytes.remove_prefix(csv::kByteOrderMark.size());
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return whole ? std::optional<bool>(false) : std::nullopt;
  return bytes[first] == '<';
}

// Drops a namespace prefix, so that "gpx:wpt" and "wpt" are read alike.
std::string_view LocalName(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The chain and readings of a description that the converter wrote: "Kæde
// 7B, rød A 12.345, grøn …", perhaps after a row's suggestion.
void ReadDescription(std::string_view description, MarkRow& row) {
  constexpr std::string_view kChain = "Kæde ";
  // The chain stands either at the very start or after the ". " that ends a suggestion. In the
  // second case the find gives the place of the full stop, and the 2 added below skips it and its
  // blank.
  std::size_t at = description.starts_with(kChain) ? 0 : description.find(". Kæde ");
  if (at == std::string_view::npos)
    return;
  if (at != 0)
    at += 2;
  std::string_view rest = description.substr(at + kChain.size());
  // Only the rest of that line is read; further lines of the description are left alone.
  rest = rest.substr(0, rest.find('\n'));
  const std::pair<std::string_view, std::string*> readings[] = {
      {"rød ", &row.red}, {"grøn ", &row.green}, {"violet ", &row.purple}};
  // Takes one part between ", " at a time. From "7B, rød A 12.345, grøn B 3.5" the first part
  // gives the chain 7B, the second sets red to "A 12.345" and the third sets green to "B 3.5". The
  // chain is taken as it stands, known or not.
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

// The waypoints of a GPX file as expat hands the XML out, a waypoint at a
// time: only the waypoint being read is held besides the marks.
class GpxReader {
 public:
  explicit GpxReader(MarkCollector& marks) : marks_(marks), parser_(XML_ParserCreate(nullptr)) {
    if (parser_ == nullptr)
      return;
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &GpxReader::Start, &GpxReader::End);
    XML_SetCharacterDataHandler(parser_, &GpxReader::Text);
    // Everything else (declarations, comments, blanks outside elements)
    // counts as handed out too, for the bound on what expat holds.
    XML_SetDefaultHandlerExpand(parser_, &GpxReader::Other);
  }
  ~GpxReader() {
    if (parser_ != nullptr)
      XML_ParserFree(parser_);
  }
  GpxReader(const GpxReader&) = delete;
  GpxReader& operator=(const GpxReader&) = delete;

  files::Result<void> Feed(std::string_view bytes, bool last) {
    if (parser_ == nullptr)
      return files::Failure{files::Cause::OutOfMemory};
    fed_ += bytes.size();
    if (XML_Parse(parser_, bytes.data(), static_cast<int>(bytes.size()), last ? 1 : 0) !=
        XML_STATUS_OK)
      return Failed();
    if (fed_ - handedOut_ > kMostXmlTokenBytes)
      return files::Failure{files::Cause::XmlTokenTooLong, Line(), {}, kMostXmlTokenBytes};
    return {};
  }

  long Waypoints() const { return waypoints_; }
  // Lines before the first byte fed, which expat's lines do not count.
  void SkipLines(long lines) { skippedLines_ = lines; }

 private:
  // What a handler found wrong stops the parser; else expat's own fault.
  files::Failure Failed() const {
    if (failure_)
      return *failure_;
    const XML_Error code = XML_GetErrorCode(parser_);
    if (code == XML_ERROR_NO_MEMORY)
      return files::Failure{files::Cause::OutOfMemory};
    return files::Failure{
        files::Cause::NotXml, Line(), {XML_ErrorString(code)}, static_cast<std::uint64_t>(code)};
  }

  void Fail(files::Failure failure) {
    if (!failure_)
      failure_ = std::move(failure);
    XML_StopParser(parser_, XML_FALSE);
  }

  long Line() const { return skippedLines_ + static_cast<long>(XML_GetCurrentLineNumber(parser_)); }

  void Stamp() { handedOut_ = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser_)); }

  // Runs a handler's work, a failure to allocate stopping the parser: no
  // exception may pass through expat.
  template <class Work>
  static void Handle(void* data, Work work) {
    auto* self = static_cast<GpxReader*>(data);
    self->Stamp();
    try {
      work(*self);
    } catch (const std::bad_alloc&) {
      self->Fail(files::Failure{files::Cause::OutOfMemory});
    }
  }

  static void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes) {
    Handle(data, [&](GpxReader& self) { self.OnStart(name, attributes); });
  }
  static void XMLCALL End(void* data, const XML_Char*) {
    Handle(data, [](GpxReader& self) { self.OnEnd(); });
  }
  static void XMLCALL Text(void* data, const XML_Char* text, int length) {
    Handle(data, [&](GpxReader& self) {
      self.OnText(std::string_view(text, static_cast<std::size_t>(length)));
    });
  }
  static void XMLCALL Other(void* data, const XML_Char*, int) {
    Handle(data, [](GpxReader&) {});
  }

  void OnStart(std::string_view name, const XML_Char** attributes) {
    ++depth_;
    if (depth_ == 1) {
      if (LocalName(name) != "gpx")
        Fail(files::Failure{files::Cause::NotGpx, 0, {std::string(name)}});
      return;
    }
    if (depth_ == 2 && LocalName(name) == "wpt") {
      if (files::Result<void> room = marks_.Room(); !room)
        return Fail(room.Why());
      ++waypoints_;
      inWaypoint_ = true;
      row_ = MarkRow{};
      row_.line = Line();
      for (const XML_Char** at = attributes; *at != nullptr; at += 2) {
        const std::string_view attribute = at[0];
        if (attribute == "lat")
          Keep(row_.wgs84Lat, at[1]);
        else if (attribute == "lon")
          Keep(row_.wgs84Lon, at[1]);
      }
      return;
    }
    if (depth_ == 3 && inWaypoint_) {
      const std::string_view local = LocalName(name);
      text_ = local == "name" ? &row_.name : local == "desc" ? &description_ : nullptr;
      if (text_ != nullptr)
        text_->clear();
    }
  }

  void OnEnd() {
    if (depth_ == 3 && text_ != nullptr) {
      if (text_ == &description_)
        ReadDescription(description_, row_);
      text_ = nullptr;
    } else if (depth_ == 2 && inWaypoint_) {
      inWaypoint_ = false;
      marks_.Add(std::move(row_));
    }
    --depth_;
  }

  // The text directly inside a waypoint's <name> or <desc>.
  void OnText(std::string_view text) {
    if (depth_ == 3 && text_ != nullptr)
      Keep(*text_, text);
  }

  void Keep(std::string& to, std::string_view text) {
    if (files::Result<void> held = marks_.Hold(text.size()); !held)
      return Fail(held.Why());
    to.append(text);
  }

  MarkCollector& marks_;
  XML_Parser parser_;
  std::optional<files::Failure> failure_;
  std::uint64_t fed_ = 0, handedOut_ = 0;
  int depth_ = 0;
  bool inWaypoint_ = false;
  long waypoints_ = 0;
  long skippedLines_ = 0;
  MarkRow row_;
  std::string description_;
  std::string* text_ = nullptr;  // the waypoint's text being read, if any
};

// The bytes of a file of marks, to the CSV reader or the GPX reader as its
// first bytes say.
class MarkParser {
 public:
  explicit MarkParser(MarkCollector& marks) : marks_(marks), sink_(marks) {}

  files::Result<void> Feed(std::string_view bytes) {
    if (!csv_ && !gpx_) {
      start_.append(bytes);
      const std::optional<bool> xml = OpensXml(start_, false);
      if (!xml)
        return {};
      Choose(*xml);
      return PassStart();
    }
    return Pass(bytes, false);
  }

  files::Result<void> Finish() {
    if (!csv_ && !gpx_) {
      Choose(OpensXml(start_, true).value_or(false));
      if (files::Result<void> passed = PassStart(); !passed)
        return passed;
    }
    if (gpx_)
      return gpx_->Feed({}, true);
    if (files::Result<void> finished = csv_->Finish(); !finished)
      return finished;
    if (!sink_.SawHeader())
      return files::Failure{files::Cause::NoHeaderLine};
    return {};
  }

  long Rows() const { return gpx_ ? gpx_->Waypoints() : marks_.Rows(); }

 private:
  void Choose(bool xml) {
    if (xml)
      gpx_.emplace(marks_);
    else
      csv_.emplace(sink_);
  }
  // The first bytes. XML may not have blanks before its declaration, which
  // a file often has: the GPX reader gets the byte-order mark, if any, and
  // the rest from the first tag, and counts the lines it did not get.
  files::Result<void> PassStart() {
    const std::string start = std::exchange(start_, {});
    if (!gpx_)
      return Pass(start, false);
    std::string_view bytes = start;
    const bool mark = bytes.starts_with(csv::kByteOrderMark);
    if (mark)
      bytes.remove_prefix(csv::kByteOrderMark.size());
    const std::size_t tag = bytes.find('<');
    gpx_->SkipLines(
        std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(tag), '\n'));
    if (mark) {
      if (files::Result<void> passed = Pass(csv::kByteOrderMark, false); !passed)
        return passed;
    }
    return Pass(bytes.substr(tag), false);
  }

  files::Result<void> Pass(std::string_view bytes, bool last) {
    if (gpx_)
      return gpx_->Feed(bytes, last);
    return bytes.empty() ? files::Result<void>() : csv_->Feed(bytes);
  }

  MarkCollector& marks_;
  MarkSink sink_;
  std::optional<csv::CsvReader> csv_;
  std::optional<GpxReader> gpx_;
  std::string start_;  // the first bytes, while they are only blanks
};

files::Result<MarkFile> Read(const std::string& path, const ReadWatch& watch) {
  ByteSource source(watch.stop);
  if (files::Result<void> opened = source.Open(path); !opened)
    return opened.Why();
  MarkCollector marks;
  MarkParser parser(marks);
  std::vector<char> chunk(kReadBytes);
  long told = 0;
  for (;;) {
    const files::Result<std::size_t> got = source.Read(chunk);
    if (!got)
      return got.Why();
    if (*got == 0)
      break;
    if (files::Result<void> fed = parser.Feed(std::string_view(chunk.data(), *got)); !fed)
      return fed.Why();
    if (watch.progress && parser.Rows() != told)
      watch.progress(told = parser.Rows());
  }
  if (files::Result<void> finished = parser.Finish(); !finished)
    return finished.Why();
  if (source.Stopping())
    return Stopped();
  if (watch.progress && parser.Rows() != told)
    watch.progress(parser.Rows());
  return marks.Take();
}

}  // namespace

files::Result<MarkFile> ReadMarkFile(const std::string& path, const ReadWatch& watch) {
  try {
    return Read(path, watch);
  } catch (const std::bad_alloc&) {
    return files::Failure{files::Cause::OutOfMemory};
  }
}

files::Result<MarkFile> ReadMarkFile(const std::string& path) {
  return ReadMarkFile(path, ReadWatch{});
}

}  // namespace skerrit::marks
