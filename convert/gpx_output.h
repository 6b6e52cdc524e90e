// The GPX 1.1 form of the results: one waypoint, in WGS84 decimal degrees,
// for each row that converted, named by its name or else by its line, with
// the chain, readings and pair in the description, the correction of the
// fixed errors where one applied, and how good the
// position is: the 95 % error and the crossing angle, the other crossing of
// two readings (in WGS84, as the waypoint) and the residual of a third.
// The carried-through columns follow in the description, one line
// "name: value" for each that is not empty: readers such as gpsbabel and
// OpenCPN show a description, where they drop extensions they do not know.
// Rows that failed are listed on the error stream instead. Each waypoint is written as soon as it
// is known, so the file is never held in memory.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "convert/result_writer.h"
#include "datum/datum_shift.h"

namespace skerrit::convert {

// A text made safe for XML 1.0: characters XML cannot carry even escaped
// (control characters other than tab, LF and CR; U+FFFE and U+FFFF) become
// U+FFFD. The text must be valid UTF-8.
std::string XmlSafeText(std::string_view text);

class GpxOutput final : public ResultWriter {
 public:
  // `reportFailure` takes the line (with its line break) that names a failed
  // row; `inputName` names the input in it. `shift` takes the other
  // crossing to WGS84 as the waypoints were.
  GpxOutput(std::FILE* out, std::function<void(const std::string&)> reportFailure,
            std::string inputName, datum::DatumShift shift);

  void Begin(const marks::HeaderMap& header) override;
  void Row(long line, std::span<const std::string_view> fields, const RowResult& result) override;
  void End() override;

 private:
  std::FILE* out_;
  std::function<void(const std::string&)> reportFailure_;
  std::string inputName_;
  datum::DatumShift shift_;
  marks::HeaderMap header_;
};

}  // namespace skerrit::convert
