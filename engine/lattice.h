// The lattice engine's records and identifiers: the four built-in chains, the
// pattern pairs, the record exchanged with the dialog, the engine's working
// state, and the two conversions between a position and its readings.
//
// Angles inside the engine are radians (north and east positive); the record
// carries positions in minutes of arc (56 degrees is 3360.0). Lengths are
// metres. The engine keeps one module-level LatticeState and is not reentrant:
// call it from one thread only.
#pragma once

#include <cstdint>

namespace skerrit {

// The built-in chains, in the order of the dialog's chain list.
enum ChainId : std::int32_t { Chain7B = 0, Chain10B = 1, Chain0A = 2, Chain9B = 3 };

// The two patterns crossed for a fix. Each pair leaves one pattern out:
// RedGreen the purple, RedPurple the green, GreenPurple the red. Auto asks
// SolveFix to choose the pair by geometry at the approximate position.
enum PatternPair : std::int32_t { RedGreen = 0, RedPurple = 1, GreenPurple = 2, Auto = 3 };

// The constants of one chain. Stations are indexed 0 master, 1 red slave,
// 2 green slave, 3 purple slave; a slave's index is also its pattern number.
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

// Lane reading texts: decade digit ('1' + zone / 10), zone letter ('A' + zone
// % 10), a blank, the lane number with three decimals; an empty text means no
// reading. At most 15 characters and the terminating NUL.
constexpr int kReadingSize = 16;

// One calculation, filled by the dialog and handed to one engine entry. A new
// record is all zero and every text empty.
struct FixRecord {
  ChainId chain = Chain7B;
  char redReading[kReadingSize] = {};
  char greenReading[kReadingSize] = {};
  char purpleReading[kReadingSize] = {};
  double latMinutes = 0.0;  // latitude, minutes of arc, north positive
  double lonMinutes = 0.0;  // longitude, minutes of arc, east positive
  PatternPair pair = RedGreen;
};

// The engine's working state, one instance for the whole run, all zero at
// start. Each engine entry reloads the chain and sets what it uses itself.
struct LatticeState {
  double posLat = 0.0;  // current position, radians
  double posLon = 0.0;
  double stationLat[4] = {};  // stations of the loaded chain, radians
  double stationLon[4] = {};
  double stationDist[4] = {};  // distance from each station to the position, metres
  double redOffset = 0.0;      // path difference (master minus slave distance) that
  double greenOffset = 0.0;    // each reading stands for, metres
  double purpleOffset = 0.0;
};

// The engine's state as the last call left it; for inspection only.
const LatticeState& CurrentLatticeState();

// Copies the chain's stations into the state and its wavelengths (metres) into
// the three outputs. For "0A" `purple` is not written; for a value outside 0
// to 3 nothing is written at all.
void LoadChain(ChainId chain, double& red, double& green, double& purple);

// The pair with the best crossing geometry at (`lat`, `lon`), radians: it
// leaves out the pattern whose lanes are strictly widest there, RedGreen on a
// tie or a NaN. Reads the stations of the loaded chain. Never Auto.
PatternPair ChoosePair(double lat, double lon);

// Writes into `record` the reading texts of its position (the purple one
// untouched on "0A") and the pair with the best geometry there (RedGreen on
// "0A"). The position stays as it was. A lane that would print as the end of
// its zone (24.000 red) is written as the start of the next ("1C 0.000"); a
// lane count that is not finite (a position on the equator) leaves its text
// empty.
void ComputeReadings(FixRecord& record);

// One Newton step towards the crossing of the hyperbolae of slaves `i` and `j`
// ((1, 2), (1, 3) or (2, 3)) from the state's current position, which it moves.
// Needs the master's distance in the state; returns the corrections in degrees.
void FixCorrection(double& latCorrection, double& lonCorrection, int i, int j);

// The area of positions that the program works in, minutes of arc, bounds
// included: latitude 40 to 70 degrees north, longitude 1 to 20 degrees east.
// Typed positions outside it are refused and fixes outside it are not believed.
inline constexpr double kLowestLatitudeMinutes = 2400.0;
inline constexpr double kHighestLatitudeMinutes = 4200.0;
inline constexpr double kLowestLongitudeMinutes = 60.0;
inline constexpr double kHighestLongitudeMinutes = 1200.0;

// Steps taken at the most before SolveFix gives up. A start a few minutes of
// arc from the fix settles in 2 to 7 steps, one 30 to 60 minutes off mostly
// in up to 14; weak crossings near a station or a baseline's extension take
// more, or never settle.
constexpr int kMaxFixSteps = 20;

// Solves the fix of the record's readings from its approximate position with
// its pair (Auto: the pair chosen at the approximate position) and writes the
// position (minutes of arc) and the pair used. The fix has settled when both
// corrections of a step, latitude and longitude, are at most 0.1 arc-second
// (the longitude's in degrees of longitude). Returns 1 for a fix, 0 when no
// fix was found: a step without a finite correction, no settling within
// kMaxFixSteps, a fix outside latitude 40 to 70 degrees and longitude 1 to 20
// degrees, a purple pair on a chain without a purple pattern, or a chain
// outside the table. On 0 the position is left as it came in; the pair used is
// written whenever one was chosen.
int SolveFix(FixRecord& record);

}  // namespace skerrit
