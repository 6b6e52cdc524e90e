#!/usr/bin/env python3
"""A stand-in gpsd for the plotter's measure: on each connection it greets as
gpsd does and then says a TPV report RATE times a second, on time by the
monotonic clock, and a SKY report once a second, of a boat running at SPEED
m/s on COURSE from (LAT, LON), WGS84 degrees, across chain 7B's area.

    bench/gps/paced_gpsd.py PORT [RATE] [LAT LON COURSE SPEED]

It prints its port once it listens. Its own CPU is not the program's."""
import datetime
import math
import socket
import sys
import threading
import time

port = int(sys.argv[1])
rate = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
lat0, lon0, course, speed = ([float(a) for a in sys.argv[3:7]] if len(sys.argv) > 6
                             else (56.90, 11.00, 60.0, 6.0))
METRES_PER_DEGREE = 111120.0
EPOCH = 1_800_000_000  # the receiver's first second


def serve(peer):
    peer.sendall(b'{"class":"VERSION","release":"3.22","proto_major":3,"proto_minor":14}\n')
    start = time.monotonic()
    n = 0
    try:
        while True:
            t = n / rate
            run = speed * t
            lat = lat0 + run * math.cos(math.radians(course)) / METRES_PER_DEGREE
            lon = lon0 + run * math.sin(math.radians(course)) / (
                METRES_PER_DEGREE * math.cos(math.radians(lat)))
            stamp = datetime.datetime.fromtimestamp(EPOCH + t, datetime.timezone.utc)
            when = stamp.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (stamp.microsecond // 1000)
            lines = []
            if n % max(1, int(rate)) == 0:
                lines.append('{"class":"SKY","uSat":9,"hdop":0.9}')
            lines.append('{"class":"TPV","mode":3,"time":"%s","lat":%.8f,"lon":%.8f,'
                         '"track":%.1f,"speed":%.2f}' % (when, lat, lon, course, speed))
            peer.sendall(("\n".join(lines) + "\n").encode())
            n += 1
            time.sleep(max(0.0, start + n / rate - time.monotonic()))
    except OSError:
        pass


server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", port))
server.listen(4)
print(server.getsockname()[1], flush=True)
while True:
    peer, _ = server.accept()
    threading.Thread(target=serve, args=(peer,), daemon=True).start()
