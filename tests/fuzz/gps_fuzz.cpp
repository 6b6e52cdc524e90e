// gpsd's lines as they come off the socket, hostile or not: the whole input
// is one line read as gpsd's JSON, a time and an address. Whatever it holds,
// a report carries only finite values in their ranges, a position only with
// a fix, a refused line nothing at all, gpsd's texts no control character;
// a time that reads writes back as it read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "gps/gpsd_address.h"
#include "gps/gpsd_message.h"
#include "gps/utc_time.h"

namespace skerrit::fuzz {
namespace {

// An absent value passes, since a report may leave any field out. Both bounds are inclusive, so a
// range with an open end needs a further comparison by the caller; NaN and the infinities fail at
// isfinite.
bool Within(const std::optional<double>& value, double low, double high) {
  return !value || (std::isfinite(*value) && *value >= low && *value <= high);
}

void CheckReport(const gps::GpsReport& report, const std::string& shown) {
  Require(report.latDegrees.has_value() == report.lonDegrees.has_value(),
          "latitude and longitude come together", shown);
  // Latitude alone stands for the position here, because the check above has shown that longitude
  // is present exactly when latitude is.
  Require(!report.latDegrees || report.mode != gps::FixMode::None, "a position only with a fix",
          shown);
  Require(Within(report.latDegrees, -90.0, 90.0), "latitude within 90 degrees", shown);
  Require(Within(report.lonDegrees, -180.0, 180.0), "longitude within 180 degrees", shown);
  // Within lets 360.0 through, so the second comparison shuts it out: 359.9 passes, 360.0 fails.
  // An absent course compares unequal to 360.0 and passes both halves; HDOP's open end at 0 works
  // the same way.
  Require(Within(report.courseDegrees, 0.0, 360.0) && report.courseDegrees != 360.0,
          "course in [0, 360)", shown);
  Require(Within(report.speedMps, 0.0, gps::kFastestSpeedMps), "speed within a ship's", shown);
  Require(Within(report.hdop, 0.0, 99.99) && report.hdop != 0.0, "HDOP in (0, 99.99]", shown);
  Require(!report.satellitesUsed || (*report.satellitesUsed >= 0 && *report.satellitesUsed <= 999),
          "satellites in [0, 999]", shown);
  // Both sides are optionals, so a written time that can't be read at all comes back empty and
  // fails the comparison too.
  if (report.timeUtcMs)
    Require(gps::ReadUtcTime(gps::UtcTimeText(*report.timeUtcMs)) == report.timeUtcMs,
            "a report's time written reads back", shown);
}

}  // namespace
}  // namespace skerrit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skerrit;
  using namespace skerrit::fuzz;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  // At most 400 bytes are shown; each can grow to four characters when escaped, so the message
  // stays within 1602 characters with its quotes.
  const std::string shown = Quoted(line.substr(0, 400));

  const gps::GpsdMessage message = gps::ParseGpsdLine(line);
  CheckReport(message.report, shown);
  switch (message.kind) {
    case gps::GpsdMessageKind::Refused:
      Require(!message.text.empty(), "a refused line says why", shown);
      Require(!message.report.latDegrees && !message.report.timeUtcMs &&
                  message.report.mode == gps::FixMode::None,
              "a refused line gives nothing", shown);
      break;
    case gps::GpsdMessageKind::Sky:
      Require(!message.report.latDegrees, "a sky view holds no position", shown);
      break;
    case gps::GpsdMessageKind::Version:
    case gps::GpsdMessageKind::Error:
      Require(message.text.size() <= 200, "gpsd's text is cut short", shown);
      // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
      // and be taken for a control character.
      for (const char c : message.text)
        Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
                "gpsd's text holds no control character", shown);
      break;
    case gps::GpsdMessageKind::Position:
    case gps::GpsdMessageKind::Other:
      break;
  }
  // This holds one way only: a line past the limit must be refused, while a shorter one may be
  // refused for other reasons.
  Require(size <= gps::kLongestGpsdLine || message.kind == gps::GpsdMessageKind::Refused,
          "a line beyond the longest is refused", shown);

  if (const auto time = gps::ReadUtcTime(line))
    Require(gps::ReadUtcTime(gps::UtcTimeText(*time)) == time, "a time written reads back", shown);

  // The written text may differ from the input, for example by a default port filled in, so host
  // and port are compared rather than the texts.
  if (const auto address = gps::ReadGpsdAddress(line)) {
    Require(address->port >= 1 && !address->host.empty(), "an address has a host and a port",
            shown);
    const auto again = gps::ReadGpsdAddress(gps::GpsdAddressText(*address));
    Require(again && again->host == address->host && again->port == address->port,
            "an address written reads back", shown);
  }
  return 0;
}
