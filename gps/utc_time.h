// Times of the GPS as gpsd writes them, ISO 8601 in UTC
// ("2027-01-04T12:30:01.250Z"), and as milliseconds since 1970-01-01 00:00
// UTC, the years 1980 (the GPS's epoch) to 2199.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skerrit::gps {

// `text` read: YYYY-MM-DDTHH:MM:SS, an optional fraction of any number of
// digits (rounded down to the millisecond), and "Z". Nothing else: no other
// zone, no leap second, no day beyond its month. Absent for any other text.
std::optional<std::int64_t> ReadUtcTime(std::string_view text);

// `utcMs` written as YYYY-MM-DDTHH:MM:SS.mmmZ; `utcMs` within the years that
// ReadUtcTime reads.
std::string UtcTimeText(std::int64_t utcMs);

}  // namespace skerrit::gps
