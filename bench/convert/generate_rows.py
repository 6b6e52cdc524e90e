#!/usr/bin/env python3
"""Input files for the skerrit-convert throughput run.

  generate_rows.py positions COUNT     COUNT positions around the four chains
  generate_rows.py ground COUNT SEED   COUNT positions of 7B within 35 km of
                                       56:40 N / 10:50 E, a fishing ground:
                                       converted, known marks of one chain
                                       (bench/convert/known_throughput.sh)
  generate_rows.py mix READINGS.csv [rough|bare]
                                       the converter's readings of those
                                       positions, each row followed by a fix
                                       row of its readings: with a rough
                                       approximate position (the position
                                       rounded to 0.1 degree), or with none

Both write to standard output and hold one row at a time.
"""
import math
import random
import sys

# Chain, middle of its stations (degrees north, east).
CHAINS = [("7B", 55.84, 10.45), ("10B", 58.56, 11.26), ("0A", 56.07, 15.57), ("9B", 53.52, 7.45)]


def angle_text(degrees):
    minutes = round(degrees * 60.0, 3)
    whole = int(minutes // 60)
    return "%d:%06.3f" % (whole, minutes - whole * 60)


def positions(count):
    rng = random.Random(1952)
    out = sys.stdout
    out.write("name,chain,lat,lon\n")
    for i in range(count):
        chain, lat, lon = CHAINS[i % len(CHAINS)]
        out.write("m%d,%s,%s,%s\n" % (i, chain, angle_text(lat + rng.uniform(-0.4, 0.4)),
                                       angle_text(lon + rng.uniform(-0.7, 0.7))))


# The fishing ground of the known marks, degrees north and east, and its radius.
GROUND = (56.6667, 10.8333)
GROUND_KM = 35.0


def ground(count, seed):
    rng = random.Random(seed)
    out = sys.stdout
    out.write("name,chain,lat,lon\n")
    km_per_degree = 111.2
    for i in range(count):
        r = GROUND_KM * math.sqrt(rng.random())
        a = rng.uniform(0.0, 2.0 * math.pi)
        lat = GROUND[0] + r * math.sin(a) / km_per_degree
        lon = GROUND[1] + r * math.cos(a) / (km_per_degree * math.cos(math.radians(GROUND[0])))
        out.write("g%d,7B,%s,%s\n" % (i, angle_text(lat), angle_text(lon)))


def rough(text):
    degrees, minutes = text.split(":")
    return angle_text(round(int(degrees) + float(minutes) / 60.0, 1))


def mix(path, approximate):
    out = sys.stdout
    out.write("name,chain,red,green,purple,lat,lon\n")
    with open(path, encoding="utf-8") as readings:
        header = readings.readline().rstrip("\n").split(",")
        col = {name: i for i, name in enumerate(header)}
        for line in readings:
            f = line.rstrip("\n").split(",")
            name, chain = f[col["name"]], f[col["chain"]]
            out.write("%s,%s,,,,%s,%s\n" % (name, chain, f[col["lat"]], f[col["lon"]]))
            lat, lon = (rough(f[col["lat"]]), rough(f[col["lon"]])) if approximate else ("", "")
            out.write("%s-fix,%s,%s,%s,%s,%s,%s\n" % (name, chain, f[col["red"]], f[col["green"]],
                                                     f[col["purple"]], lat, lon))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "positions":
        positions(int(sys.argv[2]))
    elif len(sys.argv) == 4 and sys.argv[1] == "ground":
        ground(int(sys.argv[2]), int(sys.argv[3]))
    elif len(sys.argv) in (3, 4) and sys.argv[1] == "mix":
        mix(sys.argv[2], len(sys.argv) == 3 or sys.argv[3] == "rough")
    else:
        sys.exit(__doc__)
