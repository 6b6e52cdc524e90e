/*
 * Writes a GPS report as one CSV line. A report with a position is shifted to the chains' datum,
 * put into angle text and handed to convert::ConvertRow; one without leaves the result empty but
 * for its message. Both paths end at the same writer, so the columns do not depend on the fix.
 */
#include "gpslog/gps_row.h"

#include "convert/csv_output.h"
#include "convert/row_conversion.h"
#include "csv/csv_writer.h"
#include "gps/gps_position.h"
#include "gps/utc_time.h"
#include "text/angle_text.h"
#include "text/decimal.h"
#include "text/gps_status_text.h"

namespace skerrit::gpslog {
namespace {

constexpr char kDelimiter = ',';
// The converter's decimals of WGS84 degrees.
constexpr int kDegreeDecimals = 6;

}  // namespace

std::string GpsCsvHeader() {
  // The order must match the writes in GpsCsvRow, field by field.
  return "time,wgs84_lat,wgs84_lon,lat,lon,red,green,purple,pair,error_m,error_minor_m,"
         "error_azimuth,status,message\n";
}

std::string GpsCsvRow(const gps::GpsReport& report, ChainId chain) {
  convert::RowResult result;
  std::string wgs84Lat, wgs84Lon;
  if (const std::optional<GeoPosition> position = gps::ChainDatumPosition(report)) {
    const std::string lat = FormatAngleText(position->latMinutes);
    const std::string lon = FormatAngleText(position->lonMinutes);
    marks::RowFields fields;
    fields.chain = ChainName(chain);
    fields.lat = lat;
    fields.lon = lon;
    result = convert::ConvertRow(fields);
    // The degrees can be read without a test here, since ChainDatumPosition gives a position only
    // for a report that holds one.
    wgs84Lat = FormatFixed(*report.latDegrees, kDegreeDecimals);
    wgs84Lon = FormatFixed(*report.lonDegrees, kDegreeDecimals);
  } else {
    result.message = GpsStatusText({GpsState::NoFix, 0, std::nullopt, std::nullopt});
  }
  std::string out;
  {
    csv::CsvWriter writer(out, kDelimiter, false);
    // An absent time leaves its field empty, so the later columns stay in place.
    writer.PlainField(report.timeUtcMs ? gps::UtcTimeText(*report.timeUtcMs) : std::string());
    writer.PlainField(wgs84Lat);
    writer.PlainField(wgs84Lon);
    for (const std::string* text :
         {&result.lat, &result.lon, &result.red, &result.green, &result.purple, &result.pair,
          &result.errorMetres, &result.errorMinorMetres, &result.errorAzimuth})
      writer.Field(*text);
    writer.PlainField(convert::StatusWord(result));
    writer.Field(result.message);
    writer.EndRecord();
  }
  return out;
}

}  // namespace skerrit::gpslog
