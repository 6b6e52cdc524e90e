/*
 * Finds the header line's end and its delimiter, each in one pass that flips a flag at every
 * double quote, so that quoted text counts for neither.
 */
#include "csv/csv_dialect.h"

namespace skerrit::csv {

std::size_t FindLineEnd(std::string_view bytes) {
  bool quoted = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '"')
      quoted = !quoted;  // a doubled quote toggles twice and changes nothing
    else if (!quoted && (c == '\r' || c == '\n'))
      return i;
  }
  // Also the answer while a quote is still open, whatever line breaks follow it.
  return std::string_view::npos;
}

char DetectDelimiter(std::string_view headerLine) {
  std::array<std::size_t, kDelimiterCandidates.size()> counts = {};
  bool quoted = false;
  for (const char c : headerLine) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted)
      continue;
    for (std::size_t k = 0; k < kDelimiterCandidates.size(); ++k) {
      if (c == kDelimiterCandidates[k])
        ++counts[k];
    }
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < kDelimiterCandidates.size(); ++k) {
    // Strictly greater, so counts of 2, 2 and 0 keep the first candidate.
    if (counts[k] > counts[best])
      best = k;
  }
  return kDelimiterCandidates[best];
}

}  // namespace skerrit::csv
