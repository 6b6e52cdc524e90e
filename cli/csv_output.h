// The CSV form of the results: every input row in order, with the columns
// line, name, chain, red, green, purple, pair, lat, lon, wgs84_lat,
// wgs84_lon, error_m, error_minor_m, error_azimuth, crossing_angle, residual,
// other_lat, other_lon, other_km, the carried-through columns, status and
// message.
#pragma once

#include <cstdio>

#include "cli/csv_writer.h"
#include "cli/result_writer.h"

namespace skerrit::cli {

class CsvOutput final : public ResultWriter {
 public:
  // `byteOrderMark` starts the output with the UTF-8 mark.
  CsvOutput(std::FILE* out, char delimiter, bool crlf, bool byteOrderMark);

  void Begin(const HeaderMap& header) override;
  void Row(long line, std::span<const std::string> fields, const RowResult& result) override;
  void End() override {}

 private:
  std::FILE* out_;
  CsvWriter writer_;
  bool byteOrderMark_;
  HeaderMap header_;
};

}  // namespace skerrit::cli
