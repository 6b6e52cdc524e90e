#include "convert/batch_conversion.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "convert/calibration_setup.h"
#include "convert/csv_output.h"
#include "convert/gpx_output.h"
#include "convert/output_limits.h"
#include "convert/progress_line.h"
#include "convert/row_conversion.h"
#include "convert/row_pipeline.h"
#include "csv/csv_reader.h"
#include "csv/input_source.h"
#include "files/output_file.h"
#include "files/reason_text.h"
#include "marks/header_map.h"

namespace skerrit::convert {
namespace {

constexpr std::size_t kReadBytes = 1 << 16;

void Report(std::FILE* errors, const std::string& file, const std::string& what) {
  const std::string line = "skerrit-convert: " + file + ": " + what + "\n";
  std::fputs(line.c_str(), errors);
}

// Takes the rows from the reader: the header first, then each row converted
// and handed to the writer.
class ConversionSink final : public csv::CsvRowSink {
 public:
  ConversionSink(const ConversionOptions& options, const Calibration* calibration, bool windows1252,
                 std::FILE* output, std::FILE* errors, ProgressLine& progress,
                 std::string inputName)
      : options_(options),
        calibration_(calibration),
        windows1252_(windows1252),
        output_(output),
        errors_(errors),
        progress_(progress),
        inputName_(std::move(inputName)) {}

  files::Result<void> OnHeader(long, std::span<const std::string_view> names,
                               const csv::CsvDialect& dialect) override {
    files::Result<marks::HeaderMap> header =
        marks::MapHeader(std::vector<std::string>(names.begin(), names.end()));
    if (!header)
      return header.Why();
    if (const files::Result<void> fits = CheckHeaderFits(*header); !fits)
      return fits;
    header_ = std::move(*header);
    writer_ = MakeWriter(dialect);
    writer_->Begin(*header_);
    pipeline_ = std::make_unique<RowPipeline>(
        options_.jobs,
        [this](std::span<const std::string_view> fields) { return Converted(fields); }, *writer_);
    return {};
  }

  files::Result<void> OnRow(long line, std::span<const std::string_view> fields) override {
    if (const files::Result<void> fits = CheckRowFits(line, *header_, fields); !fits)
      return fits;
    pipeline_->Add(line, fields);
    // The first write that fails stops the reading: nothing more can land.
    if (std::ferror(output_) != 0) {
      writeFailure_ = std::string("cannot write: ") + std::strerror(errno);
      return files::Failure{*writeFailure_};
    }
    return {};
  }

  bool SawHeader() const { return header_.has_value(); }
  // Why writing the output failed, once it has.
  const std::optional<std::string>& WriteFailure() const { return writeFailure_; }
  // Writes every row read so far: a run that stops at a broken line still
  // writes the rows before it.
  void Flush() {
    if (pipeline_)
      pipeline_->Finish();
  }
  void End() {
    Flush();
    if (writer_)
      writer_->End();
  }
  // Rows converted and written, and those of them that failed.
  std::uint64_t Rows() const { return pipeline_ ? pipeline_->RowsWritten() : 0; }
  std::uint64_t Failed() const { return pipeline_ ? pipeline_->RowsFailed() : 0; }
  std::uint64_t ToCheck() const { return pipeline_ ? pipeline_->RowsToCheck() : 0; }
  std::vector<RowToCheck> FirstRowsToCheck() const {
    return pipeline_ ? pipeline_->FirstRowsToCheck() : std::vector<RowToCheck>();
  }

 private:
  std::unique_ptr<ResultWriter> MakeWriter(const csv::CsvDialect& dialect) {
    if (options_.format == OutputFormat::Gpx) {
      const auto report = [this](const std::string& line) {
        progress_.Clear();  // the line would otherwise run on from the progress line
        std::fputs(line.c_str(), errors_);
      };
      return std::make_unique<GpxOutput>(output_, report, inputName_, options_.datumShift);
    }
    // A spreadsheet that wrote a byte-order mark, or Windows-1252, reads
    // UTF-8 back only with the mark.
    return std::make_unique<CsvOutput>(output_, dialect.delimiter, dialect.crlf,
                                       dialect.byteOrderMark || windows1252_,
                                       options_.decimalComma);
  }

  // Run on the pipeline's workers: reads only what OnHeader set.
  RowResult Converted(std::span<const std::string_view> fields) const {
    const marks::RowFields known = KnownFields(fields);
    return HasExtraFields(fields)
               ? RefusedRow(known, kExtraFieldsWarning)
               : ConvertRow(known, options_.laneSigma, options_.datumShift, calibration_);
  }

  marks::RowFields KnownFields(std::span<const std::string_view> fields) const {
    const auto at = [&](marks::KnownColumn column) {
      return marks::FieldAt(fields, header_->known[static_cast<std::size_t>(column)]);
    };
    return marks::RowFields{at(marks::KnownColumn::Chain),
                            at(marks::KnownColumn::Red),
                            at(marks::KnownColumn::Green),
                            at(marks::KnownColumn::Purple),
                            at(marks::KnownColumn::Lat),
                            at(marks::KnownColumn::Lon),
                            at(marks::KnownColumn::Wgs84Lat),
                            at(marks::KnownColumn::Wgs84Lon),
                            marks::WrittenAsPosition(*header_, fields)};
  }

  bool HasExtraFields(std::span<const std::string_view> fields) const {
    return !marks::ExtraFields(*header_, fields).empty();
  }

  const ConversionOptions& options_;
  const Calibration* calibration_;  // none without known marks or hand corrections
  bool windows1252_;                // some line of the input is
  std::FILE* output_;
  std::FILE* errors_;
  ProgressLine& progress_;
  std::string inputName_;
  std::optional<std::string> writeFailure_;
  std::optional<marks::HeaderMap> header_;
  std::unique_ptr<ResultWriter> writer_;
  std::unique_ptr<RowPipeline> pipeline_;  // after writer_: stopped before it goes
};

// The notice that some lines are read as Windows-1252, before any row.
void ReportWindows1252(const csv::InputSource& input, const std::string& inputName,
                       std::FILE* errors) {
  if (input.FirstWindows1252Line() != 0)
    Report(errors, inputName,
           files::AtLine(input.FirstWindows1252Line()) +
               "not valid UTF-8, read as Windows-1252 (as is any later line like it)");
}

// Reads the whole input into the sink, the progress drawn on the way. Fails
// for broken CSV, a header that cannot be used, a read error, or an input
// without a header line.
files::Result<void> ReadRows(const csv::InputSource& input, ConversionSink& sink,
                             ProgressLine& progress) {
  csv::CsvReader reader(sink);
  std::vector<char> chunk(kReadBytes);
  std::uint64_t bytesRead = 0;
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), input.Stream())) > 0) {
    bytesRead += got;
    const files::Result<void> fed = reader.Feed(std::string_view(chunk.data(), got));
    progress.Update(bytesRead, sink.Rows());
    if (!fed)
      return fed;
  }
  if (std::ferror(input.Stream()))
    return files::Failure{"cannot read"};
  // A file cut short while it is read would end in a row cut short.
  if (input.IsRegularFile() && bytesRead < input.BytesToRead())
    return files::Failure{"the input ended early, after " + std::to_string(bytesRead) + " of its " +
                          std::to_string(input.BytesToRead()) +
                          " bytes (was it cut short meanwhile?)"};
  if (files::Result<void> finished = reader.Finish(); !finished)
    return finished;
  if (!sink.SawHeader())
    return files::Failure{"no header line"};
  return {};
}

// The rows to check, each with its line and what to check, the first few of
// them and a count of the rest.
void ListRowsToCheck(const ConversionSink& sink, const std::string& inputName, std::FILE* errors) {
  const std::vector<RowToCheck> rows = sink.FirstRowsToCheck();
  for (const RowToCheck& row : rows)
    Report(errors, inputName + ":" + std::to_string(row.line), "check: " + row.note);
  if (sink.ToCheck() > rows.size())
    Report(errors, inputName, std::to_string(sink.ToCheck() - rows.size()) + " more rows to check");
}

// The line that counts the rows that failed and those to check.
std::string Summary(const ConversionSink& sink, const ConversionOptions& options) {
  const bool gpx = options.format == OutputFormat::Gpx;
  const std::string ofRows = " of " + std::to_string(sink.Rows()) + " rows";
  if (sink.Failed() == 0) {
    return std::to_string(sink.ToCheck()) + ofRows + " to check" +
           (gpx ? "; their names end in ?" : "; their status column reads check");
  }
  std::string text = std::to_string(sink.Failed()) + ofRows + " failed";
  if (sink.ToCheck() == 0)
    return text + (gpx ? " and are not in the GPX output" : "; their status column reads error");
  text += ", " + std::to_string(sink.ToCheck()) + " to check";
  return text + (gpx ? "; the failed rows are not in the GPX output"
                     : "; their status column reads error or check");
}

// The exit status of a run that wrote its output, with the rows to check
// and the line that counts them.
int FinalStatus(const ConversionSink& sink, const ConversionOptions& options,
                const std::string& inputName, std::FILE* errors) {
  if (sink.Failed() == 0 && sink.ToCheck() == 0)
    return kAllConverted;
  ListRowsToCheck(sink, inputName, errors);
  Report(errors, inputName, Summary(sink, options));
  return kSomeRowsFailed;
}

}  // namespace

int RunConversion(const ConversionOptions& options, std::FILE* errors) {
  std::optional<RunCalibration> calibration;
  if (!options.knownFile.empty() || !options.corrections.empty()) {
    calibration =
        PrepareCalibration(options.knownFile, options.corrections, options.datumShift, errors);
    if (!calibration)
      return kUsageOrInputError;
  }
  const std::string inputName = csv::InputDisplayName(options.input);
  csv::InputSource input;
  if (const files::Result<void> opened = input.Open(options.input); !opened) {
    Report(errors, inputName, opened.Reason());
    return kUsageOrInputError;
  }
  ReportWindows1252(input, inputName, errors);

  files::OutputFile output;
  const std::string outputName = options.output.empty() ? "-" : options.output;
  if (const files::Result<void> opened = output.Open(options.output); !opened) {
    Report(errors, outputName, opened.Reason());
    return kUsageOrInputError;
  }
  // Converted in place, the file would lose what the output does not keep:
  // refused rows in GPX, typed texts and approximate positions in CSV.
  // So would the known marks, read before the output is opened.
  const char* overwritten = nullptr;
  if (input.IsFile() && output.Overwrites(input.Device(), input.Inode()))
    overwritten = "is the input file";
  else if (calibration && calibration->knownIsFile &&
           output.Overwrites(calibration->knownDevice, calibration->knownInode))
    overwritten = "is the --known file";
  if (overwritten != nullptr) {
    output.Abandon();
    Report(errors, outputName == "-" ? "standard output" : outputName,
           std::string(overwritten) + ": write the output to another file");
    return kUsageOrInputError;
  }

  // Drawn on a terminal that the rows do not go to, where it would stand
  // among them.
  const bool showProgress =
      isatty(fileno(errors)) != 0 && input.IsRegularFile() && isatty(fileno(output.Stream())) == 0;
  ProgressLine progress(errors, showProgress, input.Size());
  ConversionSink sink(options, calibration ? &calibration->calibration : nullptr,
                      input.FirstWindows1252Line() != 0, output.Stream(), errors, progress,
                      inputName);
  const files::Result<void> read = ReadRows(input, sink, progress);
  if (!read)
    sink.Flush();
  progress.Clear();
  if (!read) {
    if (sink.WriteFailure())
      Report(errors, outputName == "-" ? "standard output" : outputName, *sink.WriteFailure());
    else
      Report(errors, inputName, read.Reason());
    output.Abandon();
    return kUsageOrInputError;
  }
  sink.End();
  if (const files::Result<void> committed = output.Commit(); !committed) {
    Report(errors, outputName == "-" ? "standard output" : outputName, committed.Reason());
    return kUsageOrInputError;
  }
  return FinalStatus(sink, options, inputName, errors);
}

}  // namespace skerrit::convert
