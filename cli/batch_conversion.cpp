/*
 * Converts one CSV input to CSV or GPX. Chunks of input go to a CsvReader, which calls
 * ConversionSink::OnRow for each row, and the sink hands converted rows to the ResultWriter it
 * creates once the header is mapped. A row that fails is counted and the run goes on, so failures
 * show only in the exit status and the closing message. A read, parse or header error abandons the
 * output, which is otherwise committed after the writer has ended.
 */
#include "cli/batch_conversion.h"

#include <unistd.h>

#include <memory>
#include <optional>
#include <vector>

#include "cli/csv_output.h"
#include "cli/csv_reader.h"
#include "cli/gpx_output.h"
#include "cli/header_map.h"
#include "cli/input_source.h"
#include "cli/output_file.h"
#include "cli/progress_line.h"
#include "cli/row_conversion.h"

namespace skerrit::cli {
namespace {

constexpr std::size_t kReadBytes = 1 << 16;

void Report(std::FILE* errors, const std::string& file, const std::string& what) {
  const std::string line = "skerrit-convert: " + file + ": " + what + "\n";
  std::fputs(line.c_str(), errors);
}

// An index past the row's end gives an empty view, so a short row reads as if its missing fields
// were empty. The view points into strings the reader reuses for the next row, so it must not
// outlive the OnRow call.
std::string_view FieldAt(std::span<const std::string> fields, std::size_t index) {
  return index < fields.size() ? std::string_view(fields[index]) : std::string_view();
}

// Takes the rows from the reader: the header first, then each row converted
// and handed to the writer.
class ConversionSink final : public CsvRowSink {
 public:
  ConversionSink(const ConversionOptions& options, bool windows1252, std::FILE* output,
                 std::FILE* errors, ProgressLine& progress, std::string inputName)
      : options_(options),
        windows1252_(windows1252),
        output_(output),
        errors_(errors),
        progress_(progress),
        inputName_(std::move(inputName)) {}

  // The reader needs the sink in its constructor, so the sink gets the reader afterwards. This
  // must happen before the first Feed, as StartWith asks the reader for the delimiter and line
  // end.
  void SetReader(const CsvReader& reader) { reader_ = &reader; }

  // Only an unusable header returns false, which stops the reader; a failed row still returns
  // true.
  bool OnRow(long line, std::span<const std::string> fields) override {
    if (!header_)
      return StartWith(fields);
    ++rows_;
    const RowFields known = KnownFields(fields);
    const RowResult result = HasExtraFields(fields) ? RefusedRow(known, kExtraFieldsWarning)
                                                    : ConvertRow(known, options_.laneSigma);
    if (!result.ok)
      ++failed_;
    writer_->Row(line, fields, result);
    return true;
  }

  // The header could not be used; the reason.
  const std::string& HeaderError() const { return headerError_; }
  bool SawHeader() const { return header_.has_value(); }
  void End() {
    if (writer_)
      writer_->End();
  }
  std::uint64_t Rows() const { return rows_; }
  std::uint64_t Failed() const { return failed_; }

 private:
  bool StartWith(std::span<const std::string> fields) {
    header_ = MapHeader(std::vector<std::string>(fields.begin(), fields.end()), headerError_);
    if (!header_)
      return false;
    if (options_.format == OutputFormat::Gpx) {
      const auto report = [this](const std::string& line) {
        progress_.Clear();  // the line would otherwise run on from the progress line
        std::fputs(line.c_str(), errors_);
      };
      writer_ = std::make_unique<GpxOutput>(output_, report, inputName_);
    } else {
      // A spreadsheet that wrote a byte-order mark, or Windows-1252, reads
      // UTF-8 back only with the mark.
      const bool mark = reader_->HadByteOrderMark() || windows1252_;
      // The reader settles the delimiter and line end before it parses the header, so both are
      // final here.
      writer_ = std::make_unique<CsvOutput>(output_, reader_->Delimiter(),
                                            reader_->HeaderEndsInCrlf(), mark);
    }
    writer_->Begin(*header_);
    return true;
  }

  RowFields KnownFields(std::span<const std::string> fields) const {
    const auto at = [&](KnownColumn column) {
      return FieldAt(fields, header_->known[static_cast<std::size_t>(column)]);
    };
    return RowFields{at(KnownColumn::Name),  at(KnownColumn::Chain),  at(KnownColumn::Red),
                     at(KnownColumn::Green), at(KnownColumn::Purple), at(KnownColumn::Lat),
                     at(KnownColumn::Lon)};
  }

  // Empty fields beyond the header are tolerated. Under a five-column header, a row with seven
  // fields passes if the last two are empty, but is refused if either holds text.
  bool HasExtraFields(std::span<const std::string> fields) const {
    for (std::size_t i = header_->fieldCount; i < fields.size(); ++i) {
      if (!fields[i].empty())
        return true;
    }
    return false;
  }

  const ConversionOptions& options_;
  bool windows1252_;  // some line of the input is
  std::FILE* output_;
  std::FILE* errors_;
  ProgressLine& progress_;
  std::string inputName_;
  const CsvReader* reader_ = nullptr;
  std::optional<HeaderMap> header_;
  std::string headerError_;
  // Null until a header has been mapped, hence the check in End.
  std::unique_ptr<ResultWriter> writer_;
  std::uint64_t rows_ = 0;
  std::uint64_t failed_ = 0;
};

}  // namespace

int RunConversion(const ConversionOptions& options, std::FILE* errors) {
  const std::string inputName = InputDisplayName(options.input);
  std::string error;
  InputSource input;
  if (!input.Open(options.input, error)) {
    Report(errors, inputName, error);
    return kUsageOrInputError;
  }
  // Known as soon as the input is open, because the choice of a byte-order mark depends on it
  // before any row is written.
  if (input.FirstWindows1252Line() != 0)
    Report(errors, inputName,
           "line " + std::to_string(input.FirstWindows1252Line()) +
               ": not valid UTF-8, read as Windows-1252 (as is any later line like it)");

  OutputFile output;
  const std::string outputName = options.output.empty() ? "-" : options.output;
  if (!output.Open(options.output, error)) {
    Report(errors, outputName, error);
    return kUsageOrInputError;
  }

  ProgressLine progress(errors, isatty(fileno(errors)) != 0 && input.IsRegularFile(), input.Size());
  ConversionSink sink(options, input.FirstWindows1252Line() != 0, output.Stream(), errors, progress,
                      inputName);
  CsvReader reader(sink);
  sink.SetReader(reader);

  std::vector<char> chunk(kReadBytes);
  std::uint64_t bytesRead = 0;
  bool reading = true;
  std::size_t got = 0;
  while (reading && (got = std::fread(chunk.data(), 1, chunk.size(), input.Stream())) > 0) {
    bytesRead += got;
    reading = reader.Feed(std::string_view(chunk.data(), got));
    progress.Update(bytesRead, sink.Rows());
  }
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  if (reading && std::ferror(input.Stream())) {
    progress.Clear();
    Report(errors, inputName, "cannot read");
    output.Abandon();
    return kUsageOrInputError;
  }
  // A last line without a line break becomes a row only here, so this must come before sink.End().
  if (reading)
    reading = reader.Finish();
  progress.Clear();
  if (!reading || !sink.SawHeader()) {
    // When the sink refuses the header, the reader stops without an error of its own, so the
    // sink's reason is looked at first. Input of empty lines alone sets neither error and ends in
    // the last branch.
    if (!sink.HeaderError().empty())
      error = sink.HeaderError();
    else if (!reader.Error().empty())
      error = reader.Error();
    else
      error = "no header line";
    Report(errors, inputName, error);
    output.Abandon();
    return kUsageOrInputError;
  }
  // The writer may still have text to add, so it ends before the commit.
  sink.End();
  if (!output.Commit(error)) {
    Report(errors, outputName == "-" ? "standard output" : outputName, error);
    return kUsageOrInputError;
  }
  if (sink.Failed() == 0)
    return kAllConverted;
  Report(
      errors, inputName,
      std::to_string(sink.Failed()) + " of " + std::to_string(sink.Rows()) +
          (options.format == OutputFormat::Gpx ? " rows failed and are not in the GPX output"
                                               : " rows failed; their status column reads error"));
  return kSomeRowsFailed;
}

}  // namespace skerrit::cli
