// Where converted rows go: a CSV file with every row, or a GPX file with the
// rows that converted.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "convert/row_conversion.h"
#include "marks/header_map.h"

namespace skerrit::convert {

class ResultWriter {
 public:
  virtual ~ResultWriter() = default;
  virtual void Begin(const marks::HeaderMap& header) = 0;
  // Appends the text of one row to `out`, and is safe from several threads
  // at once after Begin; false, with nothing appended, for a writer that
  // writes each row itself with Row.
  virtual bool Format(long /*line*/, std::span<const std::string_view> /*fields*/,
                      const RowResult& /*result*/, std::string& /*out*/) const {
    return false;
  }
  // Writes text that Format built, rows in input order.
  virtual void Write(std::string_view /*text*/) {}
  // One input row: its line, its own fields (for the name and the carried
  // columns; a short row lacks its last fields) and its result.
  virtual void Row(long line, std::span<const std::string_view> fields,
                   const RowResult& result) = 0;
  // Writes out the rows that Row has held back.
  virtual void Flush() {}
  virtual void End() = 0;
};

}  // namespace skerrit::convert
