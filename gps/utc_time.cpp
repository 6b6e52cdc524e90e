/*
 * Turns UTC times from text into milliseconds since 1970 and back, in integers only. ReadUtcTime
 * tests the layout, then the ranges, and counts the days with DaysFromCivil; UtcTimeText runs the
 * same sums backwards. Both count years from 1 March, so that a leap day comes last in its year,
 * and group them in eras of 400 years, or 146097 days.
 */
#include "gps/utc_time.h"

#include <array>
#include <cstdio>

namespace skerrit::gps {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2199;
constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kSecondsPerDay = 86400;

bool IsLeapYear(int year) {
  // Both century cases lie within the years read: 2000 is a leap year, 2100 is not.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12 or the index leaves the table; ReadUtcTime tests it earlier in the
  // same condition.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// Days from 1970-01-01 to the date, proleptic Gregorian (Howard Hinnant's
// days_from_civil).
std::int64_t DaysFromCivil(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  // For 2027-01-04 the counted year is 2026 and the month index 10, so the day of the year is 1532
  // / 5 + 3 = 309. With era 5 and year 26 of it, the day of the era is 9805 and the result 730485
  // + 9805 - 719468 = 20822.
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

// The `count` digits of `text` at `at` as a number, or -1 when one is not a
// digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  // The caller must make sure the text reaches at + count; the loop does not test it.
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<std::int64_t> ReadUtcTime(std::string_view text) {
  // "YYYY-MM-DDTHH:MM:SS": 19 characters, then the fraction and the zone.
  constexpr std::size_t kSeconds = 19;
  // The length comes first, as the fixed positions read here and by Digits go up to 18.
  if (text.size() < kSeconds + 1 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
      text[13] != ':' || text[16] != ':' || text.back() != 'Z')
    return std::nullopt;
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  // The -1 that Digits gives for a non-digit falls below each lower bound, so it needs no test of
  // its own.
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59)
    return std::nullopt;
  std::int64_t ms = 0;
  const std::string_view fraction = text.substr(kSeconds, text.size() - kSeconds - 1);
  if (!fraction.empty()) {
    if (fraction.size() < 2 || fraction[0] != '.')
      return std::nullopt;
    for (std::size_t i = 1; i < fraction.size(); ++i) {
      if (fraction[i] < '0' || fraction[i] > '9')
        return std::nullopt;
      // Later digits are checked but not added, so a long fraction cannot overflow: ".2509" gives
      // 250.
      if (i <= 3)
        ms = ms * 10 + (fraction[i] - '0');
    }
    // Fills short fractions up to three digits: ".5" goes from 5 to 50 to 500.
    for (std::size_t i = fraction.size(); i <= 3; ++i)
      ms *= 10;
  }
  const std::int64_t seconds =
      DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
  return seconds * kMsPerSecond + ms;
}

std::string UtcTimeText(std::int64_t utcMs) {
  // Plain division and remainder are enough because times from 1980 on are positive; a negative
  // time would give negative parts.
  const std::int64_t seconds = utcMs / kMsPerSecond;
  const auto ms = static_cast<int>(utcMs % kMsPerSecond);
  std::int64_t days = seconds / kSecondsPerDay;
  const auto daySeconds = static_cast<int>(seconds % kSecondsPerDay);
  // Howard Hinnant's civil_from_days.
  days += 719468;
  const std::int64_t era = days / 146097;
  const auto dayOfEra = static_cast<int>(days - era * 146097);
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int monthIndex = (5 * dayOfYear + 2) / 153;
  const int day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  // Index 0 is March, so 10 and 11 are January and February, which belong to the next calendar
  // year; the line below adds it.
  const int month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const auto year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", year, month, day,
                daySeconds / 3600, daySeconds / 60 % 60, daySeconds % 60, ms);
  return text.data();
}

}  // namespace skerrit::gps
