#!/usr/bin/env python3
"""Writes the NMEA log of a boat's GPS on a track across chain 7B's area,
for gpsfake to replay: each second a GGA, an RMC, a GSA and the GSVs of the
satellites in view, with correct checksums.

The track (the default, 140 seconds): the boat lies for a minute at
55:40.000 N 10:50.000 E on the chains' datum (55:39.964 N 10:49.924 E on
WGS84, after the fixed shift), which gives a client time to connect before
it moves; then it leaves at 20 knots, course 090; the fix is lost for
seconds 30 to 37 of the run (no position, GGA quality 0, RMC void, GSA mode
1); at second 50 the position jumps 3 nautical miles north, and the track
goes on from there; after second 60 the clock leaps 10 minutes ahead. --hours H writes H hours of the
same steady track without the events (for the memory bench).

With --truth FILE, each second's time, whether it has a fix, and its WGS84
latitude and longitude (decimal degrees) are written to FILE as CSV.
"""

import argparse
import datetime
import math
import sys

START_LAT = 55 + 39.964 / 60   # WGS84 degrees
START_LON = 10 + 49.924 / 60
START_TIME = datetime.datetime(2027, 1, 4, 12, 0, 0, tzinfo=datetime.timezone.utc)
KNOTS = 20.0
AT_ANCHOR = 60
COURSE = 90.0
NM = 1852.0
EARTH_RADIUS = 6371000.0
LOST = range(30, 38)
JUMP_AT, JUMP_NM = 50, 3.0
GAP_AFTER, GAP_SECONDS = 60, 600
# Satellites in view: PRN, elevation, azimuth, SNR; the first nine are used.
SATELLITES = [(2, 61, 270, 45), (5, 43, 59, 42), (7, 20, 310, 38), (9, 77, 190, 47),
              (13, 35, 120, 40), (15, 12, 25, 33), (20, 55, 225, 44), (27, 28, 150, 39),
              (30, 8, 345, 30), (36, 18, 200, 28), (49, 25, 170, 31)]
USED = 9
HDOP, PDOP, VDOP = 0.9, 1.6, 1.3


def sentence(body):
    checksum = 0
    for char in body:
        checksum ^= ord(char)
    return "$%s*%02X\r\n" % (body, checksum)


def angle(value, degree_digits, positive, negative):
    hemisphere = positive if value >= 0 else negative
    value = abs(value)
    degrees = int(value)
    minutes = (value - degrees) * 60
    if round(minutes, 5) >= 60:
        degrees, minutes = degrees + 1, 0.0
    return "%0*d%08.5f" % (degree_digits, degrees, minutes), hemisphere


def epoch(when, fix, lat, lon, knots):
    hms = when.strftime("%H%M%S") + ".00"
    dmy = when.strftime("%d%m%y")
    if fix:
        lat_text, ns = angle(lat, 2, "N", "S")
        lon_text, ew = angle(lon, 3, "E", "W")
        lines = [
            sentence("GPGGA,%s,%s,%s,%s,%s,1,%02d,%.1f,12.0,M,40.0,M,," %
                     (hms, lat_text, ns, lon_text, ew, USED, HDOP)),
            sentence("GPRMC,%s,A,%s,%s,%s,%s,%.1f,%.1f,%s,,,A" %
                     (hms, lat_text, ns, lon_text, ew, knots, COURSE, dmy)),
            sentence("GPGSA,A,3,%s,%.1f,%.1f,%.1f" %
                     (",".join(["%02d" % s[0] for s in SATELLITES[:USED]] +
                               [""] * (12 - USED)), PDOP, HDOP, VDOP)),
        ]
    else:
        lines = [
            sentence("GPGGA,%s,,,,,0,00,99.9,,M,,M,," % hms),
            sentence("GPRMC,%s,V,,,,,,,%s,,,N" % (hms, dmy)),
            sentence("GPGSA,A,1,,,,,,,,,,,,,99.9,99.9,99.9"),
        ]
    groups = [SATELLITES[i:i + 4] for i in range(0, len(SATELLITES), 4)]
    for number, group in enumerate(groups, 1):
        fields = ",".join("%02d,%02d,%03d,%02d" % s for s in group)
        lines.append(sentence("GPGSV,%d,%d,%02d,%s" %
                              (len(groups), number, len(SATELLITES), fields)))
    return "".join(lines)


def moved(lat, lon, metres_north, metres_east):
    lat2 = lat + math.degrees(metres_north / EARTH_RADIUS)
    lon2 = lon + math.degrees(metres_east / (EARTH_RADIUS * math.cos(math.radians(lat))))
    return lat2, lon2


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--hours", type=float, help="a steady track this long, no events")
    parser.add_argument("--truth", help="write each second's truth here, CSV")
    parser.add_argument("output", help="the NMEA log")
    args = parser.parse_args()
    steady = args.hours is not None
    seconds = int(args.hours * 3600) if steady else AT_ANCHOR + 80
    step = KNOTS * NM / 3600.0
    lat, lon = START_LAT, START_LON
    when = START_TIME
    truth = []
    with open(args.output, "w", newline="") as log:
        for tick in range(seconds):
            second = tick - (0 if steady else AT_ANCHOR)
            if not steady and second == JUMP_AT:
                lat, lon = moved(lat, lon, JUMP_NM * NM, 0.0)
            if not steady and second == GAP_AFTER + 1:
                when += datetime.timedelta(seconds=GAP_SECONDS)
            fix = steady or second not in LOST
            knots = KNOTS if second >= 0 else 0.0
            log.write(epoch(when, fix, lat, lon, knots))
            truth.append((when.strftime("%Y-%m-%dT%H:%M:%S.000Z"), fix, lat, lon))
            # Steady on its course; in the steady track, east and west in turn each
            # hour so that it stays within the chain's area.
            east = step if not steady or (second // 3600) % 2 == 0 else -step
            if second >= 0:
                lat, lon = moved(lat, lon, 0.0, east)
            when += datetime.timedelta(seconds=1)
    if args.truth:
        with open(args.truth, "w") as out:
            out.write("time,fix,wgs84_lat,wgs84_lon\n")
            for when_text, fix, t_lat, t_lon in truth:
                out.write("%s,%d,%.7f,%.7f\n" % (when_text, fix, t_lat, t_lon))
    return 0


if __name__ == "__main__":
    sys.exit(main())
