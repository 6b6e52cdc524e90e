// What --help says beyond the list of options.
#pragma once

#include <string_view>

namespace skerrit::convert {

// The adjacent literals are joined into one string, so each line but the last carries its own
// "\n"; the text ends without a line break, and whoever prints it adds what should follow. The
// view points at a literal with static storage, so it can be kept and passed on freely. Only rows
// with no, two or three readings are named here; that a single reading is refused is said under
// "Rows" in kHelpDetails, and a change to those rules touches both texts.
inline constexpr std::string_view kHelpDescription =
    "Converts a CSV file of Decca marks, both ways, as the Skerrit dialog's \"Udregn\" does:\n"
    "a row with two or three readings gives a fix, a row with none gives the readings\n"
    "of its position.";

// The custom delimiter is needed because the text itself contains )" after "(zone)", which would
// end a plain raw string. Layout is literal: spaces and line breaks print as typed. Figures are
// copied by hand and have to follow the code: 16320 columns is 16384 less kOwnColumnsRoom (64),
// and 1008 KiB is 1 MiB less kOwnTextsRoom (16 KiB). Others follow from each other: 0.158 lane is
// the root of 0.05² + 0.15², and in the example 55:40.000 less the default 0.036' gives 55.666067,
// so a new default shift changes the sample rows too.
inline constexpr std::string_view kHelpDetails = R"help(Input:
  A CSV file (quoted fields, CRLF or LF, an optional byte-order mark) or "-" for
  standard input. The header is the first line that is not empty; the delimiter
  (comma, semicolon or tab) is taken from it. Each line is read as UTF-8 where it
  is valid and else as Windows-1252 (one line on standard error names the first
  such line); after a UTF-8 byte-order mark a line that is not UTF-8 is an error.
  The output is always UTF-8. It begins with a UTF-8 byte-order mark when the
  input had one or was read as Windows-1252: the mark tells spreadsheets, which
  would otherwise read it in their own code page, that it is UTF-8.
  A row may hold up to 16384 fields and 1 MiB; so that every output reads back
  in, a header may carry through at most 16320 columns and a row give the
  output at most 1008 KiB. Reading stops at the first line past a limit.
  Standard input is first copied to a temporary file in TMPDIR (or /tmp), so
  that its encoding is known before any output; the copy stops before it would
  leave less than 64 MiB free there.
  Header names, in any order and case: name/navn, chain/kæde (required),
  red/rød, green/grøn, purple/violet, lat/nb, lon/el, wgs84_lat, wgs84_lon.
  Other columns are carried through unchanged; columns named like the computed
  ones (line, pair, error_m to other_km, suggestion, correction_red to
  known_km, status, message) are replaced, so an output file can be converted
  again, and converts to itself: a row whose residual and other crossing are
  empty, with readings that are those of its lat/lon to their decimals, is a
  position's readings again (any other row with readings is a fix from
  lat/lon), and a row refused for fields past the header keeps them, after
  message, and is refused again. What changes: line (the lines of the file
  converted), the notes of where lat/lon came from (the WGS84 columns, a fix
  far from them), and a fix's last digits: solved again from its own lat/lon
  rather than from the approximate position, a fix comes out a few
  centimetres apart, so that about 1 in 100 moves by 0.001' (under 2 m) and 1
  in 400 changes error_m or the other crossing in its last digit.
  wgs84_lat/wgs84_lon: a GPS position, decimal degrees with "." or "," as the
  decimal mark, read only when lat and lon are both empty. It is shifted onto
  the chains' datum (--datum-shift), rounded to 0.001', and stands in for
  lat/lon; the row's message then begins "lat/lon fra wgs84_lat/wgs84_lon".
  A bad number is refused after the column's name, as "wgs84_lat: Skal være
  decimalgrader, f.eks. 56.1494 eller 56,1494". With lat or lon filled,
  lat/lon win and the WGS84 columns are written anew from them; when these
  named another place (over 10 m off) or none, the message says so: "lat/lon
  brugt; wgs84_lat/wgs84_lon pegede 111.4 km derfra" or "... er ingen
  position".

Rows:
  chain is 7B, 10B, 0A or 9B in any case. Readings and positions take the dialog's
  forms ("c 5,5", "56:5,5") and ranges, tested in the order lat, lon, red, green,
  purple. Two readings, or three (the pair then chosen by geometry), give a fix
  from lat/lon as the approximate position. No reading gives the readings of
  lat/lon, which are then required. One reading is refused.
  Three readings give the position that all three agree with (within 0.5 lane)
  nearest the approximate position; when there is none the row is refused with
  "Aflæsningerne passer ikke sammen".
  Three readings are weighed as typed against each of them slipped as
  readings were slipped when written down: the zone letter one off, the whole
  lane one off, or the lane's tens digit one off. Each set that agrees is
  judged by how far its third line misses the crossing of the other two, for
  the lane error that applies there (the known marks' where they reach, else
  --lane-error with an allowance for the fixed errors), by how far it lies
  from lat/lon, and by how seldom readings are slipped (one set in ten).
  When the readings as typed are clearly the likeliest (15 times any other),
  the row is "ok". When one change is, the row gives the position of the
  changed readings with status "check", and suggestion names the change
  ("rød 1D 3.934 → 1C 3.934 (zone)"); the reading columns stay as typed.
  When several sets fit about as well, the row gives the likeliest one's
  position with status "check", and suggestion names its change first, then
  the others (up to three in all) with how far each one's fix lies from the
  position ("grøn 1D 30.748 → 1C 30.748 (zone); violet 1A 50.615 → 1A 51.615
  (lane), 640 m"), "som skrevet" for the readings as typed.
  Two readings whose lines cross more than once give the crossing nearest
  lat/lon. Where another crossing may as well be the mark, by how far a
  start typed near the mark (a few km) or from far off (up to about 170 km)
  may lie from it, the row's status is "check" and suggestion names that
  crossing (up to two) with how far it lies from the position ("anden
  skæring 55:53.709 10:08.872, 137 km").
  A fix with lat and lon both empty is sought from the middle of the chain's
  stations and from starts around it; with two readings it is refused when the
  lines cross twice within reach ("To positioner passer; angiv lat og lon").

Output (--format csv, the default, with the input's delimiter and line ends):
  line,name,chain,red,green,purple,pair,lat,lon,wgs84_lat,wgs84_lon,
  error_m,error_minor_m,error_azimuth,crossing_angle,residual,
  other_lat,other_lon,other_km,suggestion,correction_red,correction_green,
  correction_purple,known_marks,known_km,<carried columns>,status,message
  One row for every input row, in order; line is the line on which the row
  begins. lat/lon are the fix, or the position whose readings were computed;
  wgs84_lat/wgs84_lon are that position after the WGS84 shift (--datum-shift:
  the dialog's 0.036' south, 0.076' west by default), in decimal degrees, for
  both kinds of row. status is "ok", "check" (see Rows above; these rows are
  also listed on standard error with their suggestions, the first ten and a
  count of the rest) or "error". A refused row has status "error", its own
  texts unchanged and the dialog's message, after the column it concerns:
  "red: Skal være imellem A 00,01 og J 23,99"; a fix that cannot be found
  reads "Kan ikke finde position!". On a converted
  row, message notes "svag skæring" where the pair's lines cross at a flat
  angle, "uden for kædens dækning" (status "check") where even the chain's best
  pair has a 95 % ellipse of more than 5 km (a fix whose own ellipse passes
  100 km is refused), and, for a fix more than 20 km from lat/lon, its distance ("42 km fra
  den anslåede position"), notes joined by "; ".
  suggestion holds the changes (two readings: the other crossings), in Danish,
  joined by "; "; it is quoted, as any field, where it holds the delimiter.
  --decimal-comma writes wgs84_lat, wgs84_lon, residual, other_km, the
  corrections and known_km with a
  decimal comma (56,149400), as spreadsheets under a Danish locale read numbers,
  quoted when the delimiter is a comma; angle texts and readings are as ever.
  Such a file converts again as it is.
  --format gpx writes a GPX 1.1 waypoint (WGS84) for each converted row, named
  by name or by its line, with the readings, the error and the figures below in
  its description (the other crossing in WGS84 too), then a line "name: value"
  for each carried column that is not empty, and lists the failed rows on
  standard error. A row to check has a name that ends in "?" and a description
  that begins with its suggestion.

How good the position is (empty on a refused row):
  error_m, error_minor_m  the semi-axes of the 95 % error ellipse, whole metres,
                          for a reading error of SIGMA lanes (--lane-error,
                          default 0.05) in each of the two patterns of pair;
                          for uncorrected readings (no --known mark within
                          reach, no --correction) with 0.15 lane for the
                          fixed errors besides (root sum of squares: 0.158
                          lane at 0.05), and the message says "uden
                          korrektion"; three readings that miss by more than
                          their expected spread widen it by as many times;
                          widened where the lines bend over it (near a
                          station, at a flat crossing) to hold where the
                          lines moved by that error cross
  error_azimuth           the direction of its major axis, whole degrees
                          clockwise from north, 0 to 179
  crossing_angle          the angle at which the two patterns' lines cross,
                          whole degrees, 0 to 90; the smaller, the longer the
                          ellipse
  residual                three readings: the one left out of pair, typed minus
                          computed at the fix, lanes with 2 decimals
  other_lat, other_lon,   two readings: the same two lines cross again within
  other_km                100 km of the fix (the crossing nearest lat/lon),
                          at this position and distance from the fix (km, 1
                          decimal); the mark may be there instead
  A row of readings has the ellipse and the crossing angle of the pair named
  there, as a fix of its readings would have them, and no residual or other
  crossing.

Fixed errors (--known FILE, --correction):
  Real readings carry fixed errors: the signals' paths over land shift each
  pattern by a few hundredths to a few tenths of a lane, smoothly over the
  sea, so that a mark converted with the theoretical lattice typically lies
  100-200 m from where it is. A known mark measures them where it lies: a
  position known for certain (a GPS position at a wreck, a harbour entrance,
  a buoy) with the readings noted there.
  --known FILE takes known marks from a CSV in this input's form (chain, the
  readings, the true position as lat/lon on the chains' datum or as
  wgs84_lat/wgs84_lon; any chains mixed; name optional) or from GPX
  waypoints with the chain and readings in their description (as
  --format gpx writes them), e.g.
    name,chain,red,green,purple,wgs84_lat,wgs84_lon
    Vrag,7B,1D 3.934,1B 45.081,1A 51.685,55.666067,10.832067
  FILE is read once, to its end, before the input: it may be a pipe, a FIFO,
  - for standard input (not when the input is - too) or <(...). It may hold
  200000 marks that take up to 512 MiB in memory (about the file's size; each
  field of a row counted with its bookkeeping), a field or a waypoint's text
  of up to 1 MiB and GPX tags of up to 1 MiB; reading stops at the first mark
  past a limit (status 2). A file without a single mark (a header alone, a GPX
  without waypoints) stops the run: "known.csv: no known marks".
  Each row is tested as a row to convert is; a refused row stops the run
  (status 2) naming the file, line and column. Each reading of a row is then
  corrected by what that chain's known marks within 50 km (the 32 nearest
  of them) say of the fixed error there (a smooth local fit, or kriging
  where the marks' own leave-one-out error says it fits them better), and
  the fix is solved again until the
  correction settles; a row of readings gets the readings a receiver showed
  there (one that the correction puts before its pattern's start has no
  reading text: left empty, status "check", named in message). A known
  mark that lies more than 0.5 lane from what its neighbours say (a
  slipped reading) is left out. With five or more known marks on the
  chain the ellipse adds to --lane-error the error the correction leaves
  there, from how the marks' residuals part with distance: it grows with
  the distance to the nearest marks. That is in place of the 0.15 lane
  allowed for uncorrected readings; a hand correction's ellipse is for
  --lane-error.
  --correction CHAIN:red=L,green=L,purple=L (repeatable, one per chain; any
  of the three; L in lanes with "." or ",", within -1.00 to +1.00) adds a
  correction sheet's constant corrections to that chain's readings where no
  known mark is within reach.
  One line per chain on standard error says what was used: "known.csv: 7B:
  25 known marks used, 1 left out (line 7: afviger 1.02 lane (rød));
  leave-one-out error 0.21 lane, 160 m before, 0.04 lane, 31 m after": each
  known mark converted with the lattice alone, and corrected by the others;
  ", by kriging" closes it where kriging corrects the chain.
  A chain of the file without a usable known mark is said once and left
  uncorrected.
  correction_red, correction_green, correction_purple  the lanes added to each
                          reading (2 decimals, always signed: "+0.12")
  known_marks, known_km   the known marks within reach that correct it (at
                          most the 32 nearest) and the nearest (km, 1
                          decimal); empty for a hand correction
  All five are empty where no correction applies. In GPX the description
  says "korrigeret: rød +0.12, grøn −0.05 (8 kendte mærker, nærmeste 4 km)".

  -o FILE writes through a temporary file that replaces FILE only when the whole
  output is written; a failed run leaves FILE as it was. The new file keeps
  FILE's owner, group and mode where permitted, and is made in FILE's folder,
  which must be writable. A device or FIFO (such as /dev/null) is written to
  directly, and /dev/stdout, /dev/stderr, /dev/fd/N through the descriptor
  itself, as the shell opened it (>> appends). The input file and the --known
  file are refused as FILE, under any name (a link, another path, standard
  output appending to it). A failed write stops the run at once; an input
  file cut short while it is read is an error.

  --jobs N converts blocks of 1024 rows (fewer when their fields reach 1 MiB,
  each field counted with its bookkeeping) on N threads and writes them in input order, so the output is the same for
  any N. At most 4 x N blocks are being converted or waiting to be written, and
  one more is being read: memory does not grow with the input. --jobs 1
  converts and writes each row as it is read.

Datum shift (--datum-shift), both ways between the chains' ED50 and WGS84:
  fixed  the dialog's offset, the same everywhere (the default)
  proj   PROJ's EPSG:4230 to EPSG:4326 transformation, the most accurate one
         for each position with the grids installed; never the network. It
         needs PROJ's proj.db (Debian package proj-data). It differs from
         fixed by 0.1 to 32 m (median 16 m) over 51-61 N, 3-20 E.

Exit status: 0 every row converted, 1 some rows failed or are to check (all
  are still written; standard error counts both: "2 of 40 rows failed, 3 to
  check"),
  2 usage or input/output error (unreadable file, no chain column, broken CSV,
  a --lane-error that is not a number from 0.001 to 1, a --datum-shift
  that is neither fixed nor proj, --datum-shift proj without proj.db, a
  --known file that cannot be read, holds a refused row or no mark, or passes
  a limit, an output over the input or the --known file, a malformed
  --correction or two for one chain), with
  one line on standard error naming the file or the option.

Example:
  $ cat marks.csv
  navn;kæde;rød;grøn;violet;nb;el
  Vrag;7B;d 3,934;b 45,081;a 51,685;;
  Havn;7b;;;;56:9;10:13
  Bøje;0A;a 5,808;c 41,611;;56:32;15:03
  Sten;7B;c 5,5;;;;
  Skær;7B;d 3,934;b 45,081;a 61,685;;
  $ skerrit-convert marks.csv
  line;name;chain;red;green;purple;pair;lat;lon;wgs84_lat;wgs84_lon;error_m;error_minor_m;error_azimuth;crossing_angle;residual;other_lat;other_lon;other_km;suggestion;correction_red;correction_green;correction_purple;known_marks;known_km;status;message
  2;Vrag;7B;1D 3.934;1B 45.081;1A 51.685;Rød/Grøn;55:40.000;10:50.000;55.666067;10.832067;395;166;58;58;0.00;;;;;;;;;;ok;uden korrektion
  3;Havn;7B;1A 0.059;1B 38.963;1C 72.532;Grøn/Violet;56:09.000;10:13.000;56.149400;10.215400;371;143;62;69;;;;;;;;;;;ok;uden korrektion
  4;Bøje;0A;1A 5.808;1C 41.611;;Rød/Grøn;56:30.000;15:00.000;56.499400;14.998733;848;287;147;65;;56:13.212;15:26.030;41.1;;;;;;;ok;uden korrektion
  5;Sten;7B;c 5,5;;;;;;;;;;;;;;;;;;;;;;error;red: Skal være minst 2 kæder
  6;Skær;7B;1D 3.934;1B 45.081;1A 61.685;Rød/Grøn;55:40.000;10:50.000;55.666067;10.832067;395;166;58;58;0.00;;;;violet 1A 61.685 → 1A 51.685 (ti lanes);;;;;;check;uden korrektion
  skerrit-convert: marks.csv:6: check: violet 1A 61.685 → 1A 51.685 (ti lanes)
  skerrit-convert: marks.csv: 1 of 5 rows failed, 1 to check; their status column reads error or check
  $ skerrit-convert --format gpx marks.csv -o marks.gpx
)help";

}  // namespace skerrit::convert
