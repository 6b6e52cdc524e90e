#include "ui/chart/mark_summary.h"

#include <algorithm>
#include <string>

namespace skerrit {

std::string MarksSummary(const std::vector<ChartMark>& marks) {
  if (marks.empty())
    return "Ingen mærker";
  std::size_t drawn = 0;
  std::size_t check = 0;
  std::vector<long> refused;
  for (const ChartMark& mark : marks) {
    if (mark.status == MarkStatus::Error) {
      refused.push_back(mark.line);
      continue;
    }
    ++drawn;
    if (mark.status == MarkStatus::Check)
      ++check;
  }
  std::string text = std::to_string(drawn) + (drawn == 1 ? " mærke" : " mærker");
  if (check > 0)
    text += ", " + std::to_string(check) + " at kontrollere";
  if (!refused.empty()) {
    text += ", " + std::to_string(refused.size()) + " afvist: ";
    const std::size_t named = std::min(refused.size(), kRefusedLinesNamed);
    for (std::size_t n = 0; n < named; ++n)
      text += (n > 0 ? ", linje " : "linje ") + std::to_string(refused[n]);
    if (refused.size() > named)
      text += " og " + std::to_string(refused.size() - named) + " flere";
  }
  return text;
}

std::optional<LatticeRegion> MarksRegion(const std::vector<ChartMark>& marks) {
  std::optional<LatticeRegion> region;
  for (const ChartMark& mark : marks) {
    if (mark.status == MarkStatus::Error)
      continue;
    const GeoPosition p = mark.position;
    if (!region) {
      region = LatticeRegion{p.latMinutes, p.lonMinutes, p.latMinutes, p.lonMinutes};
      continue;
    }
    region->southMinutes = std::min(region->southMinutes, p.latMinutes);
    region->northMinutes = std::max(region->northMinutes, p.latMinutes);
    region->westMinutes = std::min(region->westMinutes, p.lonMinutes);
    region->eastMinutes = std::max(region->eastMinutes, p.lonMinutes);
  }
  return region;
}

}  // namespace skerrit
