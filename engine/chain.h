// The four built-in chains: their identifiers, the table of their stations and
// wavelengths, their names and their middles.
//
// Station coordinates are geodetic radians on the International (1924)
// ellipsoid, north and east positive; wavelengths are metres. Stations are
// indexed 0 master, 1 red slave, 2 green slave, 3 purple slave; a slave's
// index is also its pattern number (engine/pattern.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/position.h"

namespace skerrit {

// The built-in chains, in the order of the dialog's chain list.
enum ChainId : std::int32_t { Chain7B = 0, Chain10B = 1, Chain0A = 2, Chain9B = 3 };

// True for the four chains of the table; false for any other value a cast made.
inline constexpr bool IsChainInTable(ChainId chain) {
  return chain >= Chain7B && chain <= Chain9B;
}

// A chain of the table's place in it, 0 to 3, to index arrays by.
inline constexpr std::size_t IndexOf(ChainId chain) {
  return static_cast<std::size_t>(chain);
}

// Whether the chain has a purple pattern: all but "0A".
inline constexpr bool HasPurplePattern(ChainId chain) {
  return chain != Chain0A;
}

// The constants of one chain.
struct ChainEntry {
  double redWavelength;     // comparison wavelength of the red pattern, metres
  double greenWavelength;   // of the green pattern, metres
  double purpleWavelength;  // of the purple pattern, metres; 0 on a chain without one
  double stationLat[4];     // geodetic latitude of each station, radians
  double stationLon[4];     // geodetic longitude of each station, radians, east positive
};

// Indexed by ChainId. Chain "0A" has no purple pattern: its station 3 repeats
// the green slave and its purple wavelength is 0.
extern const ChainEntry ChainTable[4];

// "7B", "10B", "0A" or "9B"; the empty text for a value outside the table.
std::string_view ChainName(ChainId chain);

// The chain of a name, compared exactly ("7B"), or none.
std::optional<ChainId> ChainFromName(std::string_view name);

// The chain of a name in any case of its letters ("7b", "0A"), or none. Only
// ASCII letters have a case here, whatever the locale.
std::optional<ChainId> ChainFromNameAnyCase(std::string_view name);

// The middle of a chain's four stations (their mean latitude and longitude),
// minutes of arc; none for a chain outside the table.
std::optional<GeoPosition> ChainMiddle(ChainId chain);

}  // namespace skerrit
