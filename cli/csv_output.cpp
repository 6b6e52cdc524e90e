/*
 * Writes the results as CSV: a header record, then one record for each row it is given, failed
 * ones included. Begin must come first, because it keeps the header map that Row uses to find the
 * name and the carried-through columns. Row writes its values in the order in which Begin names
 * them, so a column added to one needs its counterpart in the other.
 */
#include "cli/csv_output.h"

#include <string>

namespace skerrit::cli {

CsvOutput::CsvOutput(std::FILE* out, char delimiter, bool crlf, bool byteOrderMark)
    : out_(out), writer_(out, delimiter, crlf), byteOrderMark_(byteOrderMark) {}

void CsvOutput::Begin(const HeaderMap& header) {
  header_ = header;
  if (byteOrderMark_)
    std::fputs("\xEF\xBB\xBF", out_);
  for (const std::string_view name :
       {"line", "name", "chain", "red", "green", "purple", "pair", "lat", "lon", "wgs84_lat",
        "wgs84_lon", "error_m", "error_minor_m", "error_azimuth", "crossing_angle", "residual",
        "other_lat", "other_lon", "other_km"})
    writer_.HeaderField(name);
  for (const std::string& name : header.carriedNames)
    writer_.HeaderField(name);
  writer_.HeaderField("status");
  writer_.HeaderField("message");
  writer_.EndRecord();
}

void CsvOutput::Row(long line, std::span<const std::string> fields, const RowResult& result) {
  writer_.Field(std::to_string(line));
  writer_.Field(FieldAt(fields, header_.known[static_cast<std::size_t>(KnownColumn::Name)]));
  writer_.Field(result.chain);
  writer_.Field(result.red);
  writer_.Field(result.green);
  writer_.Field(result.purple);
  writer_.Field(result.pair);
  writer_.Field(result.lat);
  writer_.Field(result.lon);
  writer_.Field(result.wgs84Lat);
  writer_.Field(result.wgs84Lon);
  writer_.Field(result.errorMetres);
  writer_.Field(result.errorMinorMetres);
  writer_.Field(result.errorAzimuth);
  writer_.Field(result.crossingAngle);
  writer_.Field(result.residual);
  writer_.Field(result.otherLat);
  writer_.Field(result.otherLon);
  writer_.Field(result.otherKm);
  // Writes one field per carried index, whatever the row's length, so that status and message stay
  // under their names.
  for (const std::size_t index : header_.carried)
    writer_.Field(FieldAt(fields, index));
  writer_.Field(result.ok ? "ok" : "error");
  writer_.Field(result.message);
  writer_.EndRecord();
}

}  // namespace skerrit::cli
