#!/usr/bin/env python3
"""Compares the places an input script expects the player at ("# expect frame N at X Y Z" lines
from playgen) with the player lines of a trace of the same run, for working on a script.

    python3 tools/playgen/compare.py SCRIPT TRACE
"""

import re
import sys


def main():
    script, trace = sys.argv[1], sys.argv[2]
    places = {}
    for line in open(trace):
        m = re.match(r"frame (\d+) time \S+: player (\S+) (\S+) (\S+) .* health (\S+)", line)
        if m:
            places[int(m.group(1))] = (float(m.group(2)), float(m.group(3)), float(m.group(4)),
                                       m.group(5))
        m = re.match(r"frame (\d+) time \S+: (.*)", line)
        if m and "player" not in m.group(2):
            print("trace  %5d %s" % (int(m.group(1)), m.group(2)))
    for line in open(script):
        m = re.match(r"# expect frame (\d+) at (\S+) (\S+) (\S+)", line)
        if not m:
            continue
        frame, x, y, z = int(m.group(1)), float(m.group(2)), float(m.group(3)), float(m.group(4))
        if frame not in places:
            print("%5d expect %7.2f %6.2f %7.2f  the trace has no player there" % (frame, x, y, z))
            continue
        px, py, pz, health = places[frame]
        off = ((px - x) ** 2 + (pz - z) ** 2) ** 0.5
        print("%5d expect %7.2f %6.2f %7.2f  is %7.2f %6.2f %7.2f  health %s%s%s" % (
            frame, x, y, z, px, py, pz, health, "   <-- %.2f off" % off if off > 0.3 else "",
            "   <-- %.2f too %s" % (abs(py - y), "high" if py > y else "low") if abs(py - y) > 0.15 else ""))

if __name__ == "__main__":
    main()
