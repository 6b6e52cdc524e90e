#include "record/fix_record.h"

#include <algorithm>
#include <cstring>

#include "text/reading_text.h"

namespace skerrit {
namespace {

// The field of `pattern` in a record, const or not.
template <typename Record>
auto& FieldOf(Record& record, Pattern pattern) {
  return pattern == Pattern::Red     ? record.redReading
         : pattern == Pattern::Green ? record.greenReading
                                     : record.purpleReading;
}

// The field's width is copied whole from a text of the longest reading.
static_assert(kLongestReading >= kReadingSize);

}  // namespace

void StoreLaneReadingText(double laneCount, Pattern pattern, char (&field)[kReadingSize]) {
  // The field's width copied whole, a copy of fixed size: the text, then
  // zeros from its end (a lane number written over at a zone's end may leave
  // a longer one behind it), the last character always a NUL.
  char text[kLongestReading];
  char* const end = WriteLaneReadingText(laneCount, pattern, text);
  std::fill(end, std::max(end, text + kReadingSize), '\0');
  std::memcpy(field, text, kReadingSize);
  field[kReadingSize - 1] = '\0';
}

void StoreReadingText(std::string_view text, char (&field)[kReadingSize]) {
  const std::size_t length = text.size() < kReadingSize - 1 ? text.size() : kReadingSize - 1;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

char (&ReadingField(FixRecord& record, Pattern pattern))[kReadingSize] {
  return FieldOf(record, pattern);
}

std::string_view ReadingOf(const FixRecord& record, Pattern pattern) {
  const char(&field)[kReadingSize] = FieldOf(record, pattern);
  return std::string_view(field, strnlen(field, kReadingSize));
}

}  // namespace skerrit
