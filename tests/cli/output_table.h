// The CSV output of a run, looked up by column name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_convert.h"

namespace skerrit::cli::test {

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
  std::size_t RowCount() const { return rows_.size(); }

  // The field of row `row` (from 0, after the header) in column `column`.
  std::string At(std::size_t row, const std::string& column) const {
    const auto found = std::find(header_.begin(), header_.end(), column);
    EXPECT_NE(found, header_.end()) << "no column " << column;
    EXPECT_LT(row, rows_.size());
    if (found == header_.end() || row >= rows_.size())
      return {};
    const auto index = static_cast<std::size_t>(found - header_.begin());
    EXPECT_EQ(rows_[row].size(), header_.size()) << "row " << row;
    return index < rows_[row].size() ? rows_[row][index] : std::string();
  }

 private:
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace skerrit::cli::test
