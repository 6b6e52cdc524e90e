// What the tests of skerrit-convert and skerrit-lattice share: running the
// real programs, reading what they wrote, the CSV output looked up by column
// name, angle texts compared within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace skerrit::cli::test {

struct RunResult {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
  long peakKilobytes = 0;  // the most memory the program held at once
};

// Runs the program with `arguments`. Standard input is the file `stdinFile`
// when given, else a pipe that carries `stdinText`. `closedDescriptor` (0, 1
// or 2) is closed before the program starts, as `>&-` does in a shell.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::optional<std::filesystem::path>& stdinFile = std::nullopt,
                     const std::string& stdinText = "", int closedDescriptor = -1);

// RunProgram with skerrit-convert.
RunResult RunConvert(const std::vector<std::string>& arguments,
                     const std::optional<std::filesystem::path>& stdinFile = std::nullopt,
                     const std::string& stdinText = "", int closedDescriptor = -1);

// RunProgram with skerrit-lattice, standard input empty.
RunResult RunLattice(const std::vector<std::string>& arguments);

// Runs `command` with /bin/sh, for the redirections only a shell makes
// (`>>`, `3>`, pipes); its standard input is empty.
RunResult RunShell(const std::string& command);

// A fixture file of the converter's tests (tests/convert/data).
std::filesystem::path DataFile(const std::string& name);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// The records of a CSV text (quoted fields, doubled quotes, line breaks in
// quotes; records end at LF or CRLF).
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char delimiter);

// A directory of its own for one test, removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::vector<std::string> Entries() const;  // file names, sorted

 private:
  std::filesystem::path path_;
};

// The CSV output of a run, looked up by column name.
class OutputTable {
 public:
  OutputTable(const std::string& text, char delimiter) {
    std::vector<std::vector<std::string>> records = ParseCsv(text, delimiter);
    if (!records.empty()) {
      header_ = records.front();
      rows_.assign(records.begin() + 1, records.end());
    }
  }

  const std::vector<std::string>& Header() const { return header_; }
  // The fields of row `row` past the header (those a refused row keeps).
  std::vector<std::string> Extra(std::size_t row) const {
    if (row >= rows_.size() || rows_[row].size() <= header_.size())
      return {};
    return {rows_[row].begin() + static_cast<std::ptrdiff_t>(header_.size()), rows_[row].end()};
  }
  std::size_t RowCount() const { return rows_.size(); }

  // The field of row `row` (from 0, after the header) in column `column`.
  std::string At(std::size_t row, const std::string& column) const {
    const auto found = std::find(header_.begin(), header_.end(), column);
    EXPECT_NE(found, header_.end()) << "no column " << column;
    EXPECT_LT(row, rows_.size());
    if (found == header_.end() || row >= rows_.size())
      return {};
    const auto index = static_cast<std::size_t>(found - header_.begin());
    // A refused row keeps the fields that its input row had past the header.
    const auto status = std::find(header_.begin(), header_.end(), "status");
    const bool refused = status != header_.end() &&
                         rows_[row][static_cast<std::size_t>(status - header_.begin())] == "error";
    if (rows_[row].size() <= header_.size() || !refused) {
      EXPECT_EQ(rows_[row].size(), header_.size()) << "row " << row;
    }
    return index < rows_[row].size() ? rows_[row][index] : std::string();
  }

 private:
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};

// Expects the angle text `angleText` within `minutes` (minutes of arc) of
// `expected`, naming both.
void ExpectAngleNear(const std::string& angleText, const std::string& expected,
                     double minutes = 0.002);

}  // namespace skerrit::cli::test
