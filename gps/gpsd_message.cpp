/*
 * Parses one line of gpsd's JSON, picks a reader by its class, and returns either the values or
 * the reason for refusing the line. PositionOf and SkyOf read their fields through TimeField and
 * NumberField, which share one Refusal: the first bad field sets it, later calls then return at
 * once, and the reader tests it before giving out a report. WithSky joins the figures of a sky
 * view to a position report.
 */
#include "gps/gpsd_message.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "gps/utc_time.h"

namespace skerrit::gps {
namespace {

using Json = nlohmann::json;

// gpsd's TPV modes: 0 not seen, 1 no fix, 2 and 3 the fixes.
constexpr std::int64_t kHighestMode = 3;
// Bounds both gpsd's own count and the length of a satellite list.
constexpr int kMostSatellites = 999;
constexpr double kHighestHdop = 99.99;
// The longest text of gpsd's kept (a release, an error), bytes.
constexpr std::size_t kLongestText = 200;

// Why a field of a line was refused; empty when it was taken.
struct Refusal {
  // Points to a string literal, so nobody has to free it.
  const char* why = nullptr;
};

// The number `key` of `object`: absent, or its value; `refusal` set for a
// value that is not a finite number within [low, high].
std::optional<double> NumberField(const Json& object, const char* key, double low, double high,
                                  const char* outOfRange, Refusal& refusal) {
  const auto found = object.find(key);
  // An absent field and an earlier refusal both give nullopt; only refusal.why tells them apart.
  if (found == object.end() || refusal.why)
    return std::nullopt;
  if (!found->is_number()) {
    refusal.why = "a number that is not a number";
    return std::nullopt;
  }
  const double value = found->get<double>();
  // Tested before the range, because a NaN makes both comparisons below false and would pass them.
  if (!std::isfinite(value)) {
    refusal.why = "a number that is not finite";
    return std::nullopt;
  }
  if (value < low || value > high) {
    refusal.why = outOfRange;
    return std::nullopt;
  }
  return value;
}

// gpsd's own text of `key`, its control characters blanked, cut at
// kLongestText bytes on a character's start.
std::string TextField(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string())
    return {};
  std::string text = found->get<std::string>();
  if (text.size() > kLongestText) {
    std::size_t end = kLongestText;
    // text[end] is the first byte to be dropped. In UTF-8 a byte of the form 10xxxxxx continues a
    // character, so the cut moves back to where that character starts: with a two-byte character
    // at 199 and 200, end goes from 200 to 199 and the whole character is left out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      --end;
    text.resize(end);
  }
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and letters
  // outside ASCII would be blanked.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      c = ' ';
  return text;
}

// The time of a TPV or SKY: absent, or read; `refusal` set for one that does
// not read.
std::optional<std::int64_t> TimeField(const Json& object, Refusal& refusal) {
  const auto found = object.find("time");
  if (found == object.end() || refusal.why)
    return std::nullopt;
  // A time that is not a string ends in the same refusal as one that does not read.
  const std::optional<std::int64_t> time =
      found->is_string() ? ReadUtcTime(found->get_ref<const std::string&>()) : std::nullopt;
  if (!time)
    refusal.why = "a time that does not read";
  return time;
}

GpsdMessage Refused(const char* why) {
  return {GpsdMessageKind::Refused, {}, why};
}

GpsdMessage PositionOf(const Json& object) {
  Refusal refusal;
  GpsReport report;
  const auto mode = object.find("mode");
  // The mode must be written as an integer: 3 is taken, 3.0 is refused.
  if (mode == object.end() || !mode->is_number_integer())
    return Refused("a position report without its mode");
  const auto modeNumber = mode->get<std::int64_t>();
  if (modeNumber < 0 || modeNumber > kHighestMode)
    return Refused("a mode out of range");
  report.mode = modeNumber == 3 ? FixMode::ThreeD : modeNumber == 2 ? FixMode::TwoD : FixMode::None;
  report.timeUtcMs = TimeField(object, refusal);
  const auto lat = NumberField(object, "lat", -90.0, 90.0, "latitude out of range", refusal);
  const auto lon = NumberField(object, "lon", -180.0, 180.0, "longitude out of range", refusal);
  auto course = NumberField(object, "track", 0.0, 360.0, "course out of range", refusal);
  report.speedMps =
      NumberField(object, "speed", 0.0, kFastestSpeedMps, "speed beyond a ship's", refusal);
  if (refusal.why)
    return Refused(refusal.why);
  // Without a fix, a latitude or longitude in the line must still be in range but is then dropped,
  // which keeps the rule that a position comes only with a fix.
  if (report.mode != FixMode::None) {
    if (!lat || !lon)
      return Refused("a fix without its position");
    report.latDegrees = lat;
    report.lonDegrees = lon;
  }
  // NumberField lets 360 through; it is the same course as 0, and the report's range ends below
  // 360.
  if (course && *course == 360.0)
    course = 0.0;
  report.courseDegrees = course;
  return {GpsdMessageKind::Position, report, {}};
}

GpsdMessage SkyOf(const Json& object) {
  Refusal refusal;
  GpsReport report;
  report.timeUtcMs = TimeField(object, refusal);
  report.hdop = NumberField(object, "hdop", 0.0, kHighestHdop, "HDOP out of range", refusal);
  const auto used =
      NumberField(object, "uSat", 0.0, kMostSatellites, "satellites out of range", refusal);
  if (refusal.why)
    return Refused(refusal.why);
  // NumberField's lower bound takes in 0, but a report's HDOP must be above it.
  if (report.hdop && *report.hdop <= 0.0)
    return Refused("HDOP out of range");
  if (used) {
    // The count is read as a double, so 12 and 12.0 are both taken and 12.5 is refused.
    if (*used != std::floor(*used))
      return Refused("satellites out of range");
    report.satellitesUsed = static_cast<int>(*used);
  } else if (const auto satellites = object.find("satellites"); satellites != object.end()) {
    // gpsd before 3.21 gives no count: the satellites marked used.
    if (!satellites->is_array() || satellites->size() > kMostSatellites)
      return Refused("satellites that are not a list");
    // An entry whose "used" is missing or not a boolean counts as unused. An empty list gives 0,
    // not an absent count.
    int count = 0;
    for (const Json& satellite : *satellites) {
      if (!satellite.is_object())
        return Refused("satellites that are not a list");
      const auto inUse = satellite.find("used");
      if (inUse != satellite.end() && inUse->is_boolean() && inUse->get<bool>())
        ++count;
    }
    report.satellitesUsed = count;
  }
  return {GpsdMessageKind::Sky, report, {}};
}

}  // namespace

GpsdMessage ParseGpsdLine(std::string_view line) {
  if (line.size() > kLongestGpsdLine)
    return Refused("a line too long");
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested next.
  const Json object = Json::parse(line.begin(), line.end(), nullptr, false);
  if (object.is_discarded() || !object.is_object())
    return Refused("not a JSON object");
  const auto type = object.find("class");
  if (type == object.end() || !type->is_string())
    return Refused("a message without its class");
  const std::string& name = type->get_ref<const std::string&>();
  if (name == "TPV")
    return PositionOf(object);
  if (name == "SKY")
    return SkyOf(object);
  if (name == "VERSION")
    return {GpsdMessageKind::Version, {}, TextField(object, "release")};
  if (name == "ERROR")
    return {GpsdMessageKind::Error, {}, TextField(object, "message")};
  // A class the program does not use is no error, so GpsdClient does not count it among the
  // refused lines.
  return {GpsdMessageKind::Other, {}, {}};
}

// Both fields are overwritten even when the sky view lacks them; the time stays the position's
// own.
GpsReport WithSky(GpsReport position, const GpsReport& sky) {
  position.satellitesUsed = sky.satellitesUsed;
  position.hdop = sky.hdop;
  return position;
}

}  // namespace skerrit::gps
