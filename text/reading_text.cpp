#include "text/reading_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skerrit {
namespace {

// The lane texts at the edges of a zone of each pattern (indexed by pattern
// number), made once: the first lane number, and the end of the zone, which
// no reading shows.
struct ZoneEdgeTexts {
  std::string first;
  std::string end;
};

const ZoneEdgeTexts& EdgesOf(Pattern pattern) {
  static const std::array<ZoneEdgeTexts, 4> kEdges = [] {
    std::array<ZoneEdgeTexts, 4> edges;
    for (const Pattern each : kAllPatterns) {
      const PatternConstants& p = ConstantsOf(each);
      edges[IndexOf(each)] = {FormatFixed(p.firstLane, 3),
                              FormatFixed(p.lanesPerZone + p.firstLane, 3)};
    }
    return edges;
  }();
  return kEdges[IndexOf(pattern)];
}

}  // namespace

ReadingParts ParseReadingText(std::string_view text) {
  const auto code = [&text](std::size_t i) {
    return i < text.size() ? static_cast<signed char>(text[i]) : 0;
  };
  ReadingParts parts;
  parts.zone = (code(0) - 49) * 10 + (code(1) - 65);
  parts.lane = text.size() > 3 ? ReadLeadingDecimal(text.substr(3)) : 0.0;
  return parts;
}

double LaneCountOfReading(std::string_view text, Pattern pattern) {
  if (text.size() < 4 || !IsPattern(pattern))
    return std::nan("");
  const PatternConstants& p = ConstantsOf(pattern);
  const ReadingParts parts = ParseReadingText(text);
  return static_cast<double>(parts.zone * p.lanesPerZone) + (parts.lane - p.firstLane);
}

char* WriteLaneReadingText(double laneCount, Pattern pattern, char* text) {
  if (!IsPattern(pattern))
    return text;
  const PatternConstants& p = ConstantsOf(pattern);
  const double zone_estimate = laneCount * p.laneReciprocal;
  if (!(std::fabs(zone_estimate) < 1.0e6))
    return text;                               // also refuses NaN
  int zone = static_cast<int>(zone_estimate);  // toward zero
  const double lane = (laneCount - static_cast<double>(p.lanesPerZone * zone)) + p.firstLane;
  char* end = WriteFixed(lane, 3, text + 3);
  // A lane less than half a thousandth below the end of its zone would print
  // as L + F of that zone, which no reading field accepts: it is lane F of the
  // next zone, the same count to three decimals. Only a lane within a
  // thousandth of the end can print so, and only there are the texts compared.
  const double zone_end = static_cast<double>(p.lanesPerZone) + p.firstLane;
  if (lane > zone_end - 0.001 &&
      std::string_view(text + 3, static_cast<std::size_t>(end - (text + 3))) ==
          EdgesOf(pattern).end) {
    const ZoneEdgeTexts& edges = EdgesOf(pattern);
    ++zone;
    end = std::copy(edges.first.begin(), edges.first.end(), text + 3);
  }
  text[0] = static_cast<char>('1' + zone / 10);
  text[1] = static_cast<char>('A' + zone % 10);
  text[2] = ' ';
  return end;
}

std::string LaneReadingText(double laneCount, Pattern pattern) {
  char text[kLongestReading];
  return std::string(text, WriteLaneReadingText(laneCount, pattern, text));
}

std::optional<double> ReadingLanes(std::string_view text, Pattern pattern) {
  if (text.empty())
    return std::nullopt;
  return LaneCountOfReading(text, pattern);
}

std::string ReadingText(const std::optional<double>& laneCount, Pattern pattern) {
  return laneCount ? LaneReadingText(*laneCount, pattern) : std::string();
}

}  // namespace skerrit
