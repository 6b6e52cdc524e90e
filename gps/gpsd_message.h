// One line of gpsd's JSON protocol read into a value: a position report
// (class TPV), a sky view (SKY), gpsd's version (VERSION), its error (ERROR),
// or another class, which the program does not use. A line that is not a
// JSON object with a class, or that holds a field of the wrong type, a
// number that is not finite, or a value out of its range (see
// gps/gps_report.h) is refused as a whole: nothing of it is taken.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "gps/gps_report.h"

namespace skerrit::gps {

// The longest line taken, bytes without its newline: gpsd's longest report
// (a SKY of many satellites) is below 10 KiB.
inline constexpr std::size_t kLongestGpsdLine = 16 * 1024;

enum class GpsdMessageKind { Position, Sky, Version, Error, Other, Refused };

struct GpsdMessage {
  GpsdMessageKind kind = GpsdMessageKind::Refused;
  // Position: the time, fix, position, course and speed; Sky: the time,
  // satellites used and HDOP (each absent when the line lacks it).
  GpsReport report;
  // Version: gpsd's release ("3.22"); Error: gpsd's message; Refused: why,
  // in a few English words ("latitude out of range"). Empty otherwise.
  std::string text;
};

// `line` read, without its newline (a trailing carriage return is allowed).
// A line longer than kLongestGpsdLine is refused unread.
GpsdMessage ParseGpsdLine(std::string_view line);

// A position report with the satellites and HDOP of the latest sky view.
GpsReport WithSky(GpsReport position, const GpsReport& sky);

}  // namespace skerrit::gps
