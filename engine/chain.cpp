#include "engine/chain.h"

#include "engine/units.h"

namespace skerrit {
namespace {

constexpr std::string_view kChainNames[4] = {"7B", "10B", "0A", "9B"};

}  // namespace

// Stations on the International (1924) ellipsoid, geodetic radians; each value
// is the shortest decimal of the stored double. In every chain 24 red, 18 green
// and 30 purple wavelengths agree to within 2 mm: one zone covers the same
// stretch of every baseline.
const ChainEntry ChainTable[4] = {
    // "7B"
    {876.9695,
     1169.2926,
     701.5756,
     {0.9764151421873103, 0.9591889868162218, 0.9603134605653797, 1.0026727952428283},
     {0.18467745774509992, 0.2175313418530936, 0.15185091771049716, 0.17541155361548122}},
    // "10B"
    {872.0896,
     1162.7862,
     697.6717,
     {1.021399111720554, 1.0274912812130783, 1.0033412092224523, 1.0359934589326216},
     {0.19712548456419815, 0.16767576916911042, 0.2086360775887577, 0.21257218251509882}},
    // "0A": no purple pattern; station 3 repeats the green slave.
    {890.7551,
     1187.6734,
     0.0,
     {0.9851446001727068, 0.9953075057994123, 0.9668280486061055, 0.9668280486061055},
     {0.27325863847309867, 0.31841447581377424, 0.2475375746788015, 0.2475375746788015}},
    // "9B"
    {873.4834,
     1164.6446,
     698.7867,
     {0.9285752310578335, 0.9602564476400341, 0.9178981793587584, 0.9300046068459977},
     {0.12392123748623933, 0.15173902290682256, 0.08254980803463852, 0.16167983538621195}},
};

std::string_view ChainName(ChainId chain) {
  if (!IsChainInTable(chain))
    return {};
  return kChainNames[chain];
}

std::optional<ChainId> ChainFromName(std::string_view name) {
  // Compared a character at a time: the names are two or three characters,
  // too short for a call of memcmp for each (the converter asks for every
  // row).
  for (int i = 0; i < 4; ++i) {
    const std::string_view known = kChainNames[i];
    if (known.size() != name.size())
      continue;
    std::size_t same = 0;
    while (same < known.size() && known[same] == name[same])
      ++same;
    if (same == known.size())
      return static_cast<ChainId>(i);
  }
  return std::nullopt;
}

std::optional<ChainId> ChainFromNameAnyCase(std::string_view name) {
  // No chain's name is longer.
  constexpr std::size_t kLongestName = 3;
  if (name.size() > kLongestName)
    return std::nullopt;
  char upper[kLongestName];
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return ChainFromName(std::string_view(upper, name.size()));
}

std::optional<GeoPosition> ChainMiddle(ChainId chain) {
  if (!IsChainInTable(chain))
    return std::nullopt;
  const ChainEntry& entry = ChainTable[chain];
  double lat = 0.0;
  double lon = 0.0;
  for (int i = 0; i < 4; ++i) {
    lat += entry.stationLat[i];
    lon += entry.stationLon[i];
  }
  return GeoPosition{RadiansToMinutes(lat / 4.0), RadiansToMinutes(lon / 4.0)};
}

}  // namespace skerrit
