// The CSV form of the results: every input row in order, with the columns
// line, name, chain, red, green, purple, pair, lat, lon, wgs84_lat,
// wgs84_lon, error_m, error_minor_m, error_azimuth, crossing_angle, residual,
// other_lat, other_lon, other_km, suggestion, correction_red,
// correction_green, correction_purple, known_marks, known_km, the
// carried-through columns, status and message. The decimal numbers among them
// (wgs84_lat, wgs84_lon, residual, other_km, the corrections, known_km) have a
// point, or a comma with the decimal-comma switch.
#pragma once

#include <cstdio>
#include <string>

#include "convert/result_writer.h"

namespace skerrit::convert {

// The status column of a row: "ok", "check" or "error".
std::string_view StatusWord(const RowResult& result);

class CsvOutput final : public ResultWriter {
 public:
  // `byteOrderMark` starts the output with the UTF-8 mark; `decimalComma`
  // writes the computed decimal numbers with a comma.
  CsvOutput(std::FILE* out, char delimiter, bool crlf, bool byteOrderMark,
            bool decimalComma = false);

  void Begin(const marks::HeaderMap& header) override;
  bool Format(long line, std::span<const std::string_view> fields, const RowResult& result,
              std::string& out) const override;
  void Write(std::string_view text) override;
  void Row(long line, std::span<const std::string_view> fields, const RowResult& result) override;
  void Flush() override;
  void End() override { Flush(); }

 private:
  std::FILE* out_;
  char delimiter_;
  bool crlf_;
  bool byteOrderMark_;
  bool decimalComma_;
  marks::HeaderMap header_;
  // The rows that Row holds back, written once they hold kWriteBytes.
  static constexpr std::size_t kWriteBytes = 64 * 1024;
  std::string record_;
};

}  // namespace skerrit::convert
