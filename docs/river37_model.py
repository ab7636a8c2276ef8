#!/usr/bin/env python3
"""Writes a model of 640 river cells in 37 named reaches with three RF sets
(monthly periods: a seasonal exchange with the aquifer that differs from
reach to reach), for the plots in the README:

    python3 docs/river37_model.py out/river37
    (cd out/river37 && keldoran >/dev/null)
    keldoran-tables plot out/river37 --dates 1990-01-01 1MS --periods 1-120 -o docs/river37-tables.png
    (cd out/river37 && keldoran --budget >/dev/null)
    keldoran-tables plot out/river37 --budget --reaches 2,4,12 --periods 1-60 --dates 1990-01-01 1MS \
        -o docs/river37-budget.png
    keldoran-tables plot out/river37 --budget --dates 1990-01-01 1MS --units m3/d -o docs/river37-budget-heatmap.png
    keldoran-tables plot out/river37 --budget --cumulative --dates 1990-01-01 1MS --units m3 \
        -o docs/river37-cumulative.png
    keldoran-tables plot out/river37 --groups GROUPS.TXT --cumulative --dates 1990-01-01 1MS --units m3 \
        -o docs/river37-groups.png

Deterministic (a seeded generator); Python 3 standard library only.
"""

import math
import os
import random
import sys

PERIODS, REACHES, CELLS, SETS = 450, 37, 640, 3
NAMES = ["Upper Creek", "Fern Gully", "Mill Race", "Stony Ford", "Birch Bend", "Weir Pool", "Otter Run",
         "Cold Spring", "Long Reach", "Heron Flats", "Chalk Bed", "Black Pool", "Salmon Leap", "Gravel Bar",
         "Old Bridge", "Reed Marsh", "Kingfisher", "Willow Bank", "Clay Cut", "Sandy Shoal", "North Fork",
         "South Fork", "Confluence", "Lock One", "Lock Two", "Canal Side", "Quarry Pit", "Meander",
         "Oxbow", "Floodplain", "Tidal Limit", "Salt Marsh", "Mud Flats", "Estuary Head", "Harbour",
         "Sea Wall", "Mouth"]


def main(folder):
    rng = random.Random(37)
    os.makedirs(folder, exist_ok=True)
    reaches = sorted(1 + min(REACHES - 1, int(REACHES * c / CELLS)) for c in range(CELLS))
    with open(os.path.join(folder, "TRANSF.RIV"), "w", newline="\r\n") as riv:
        riv.write(f"{CELLS:10d}        50         0\n")
        for cell, reach in enumerate(reaches, start=1):
            riv.write(f"    1{cell:5d}{cell % 40 + 1:5d}    6.65E+01{reach:5d}\n")
    with open(os.path.join(folder, "TRANSF.WEL"), "w", newline="\r\n") as wel:
        wel.write(f"{SETS:10d}        50\n")
    # Each reach: a mean exchange (gaining reaches negative), a seasonal
    # swing, and a phase; each set scales it (other stress scenarios). Each
    # cell departs from its reach by an offset of its own, so that a reach
    # that gains overall still loses water in some cells.
    offset = [rng.uniform(-1.5, 1.5) for _ in range(CELLS)]
    mean = [rng.uniform(-3.0, 2.0) for _ in range(REACHES)]
    swing = [rng.uniform(0.5, 4.0) for _ in range(REACHES)]
    phase = [rng.uniform(0, 2 * math.pi) for _ in range(REACHES)]
    with open(os.path.join(folder, "RF.TXT"), "w", newline="\r\n") as rf:
        for number in range(1, SETS + 1):
            scale = 1.0 + 0.25 * (number - 1)
            for period in range(1, PERIODS + 1):
                rf.write(f" FLUX_{number}{number:5d}{1:5d}{period:5d}\n")
                season = [math.sin(2 * math.pi * period / 12 + p) for p in phase]
                values = [scale * (mean[r - 1] + swing[r - 1] * season[r - 1]) + offset[c] + rng.gauss(0, 0.3)
                          for c, r in enumerate(reaches)]
                for start in range(0, CELLS, 10):
                    rf.write("".join(f"{v:15.7E}" for v in values[start:start + 10]) + "\n")
    with open(os.path.join(folder, "REACHES.TXT"), "w", newline="\r\n") as names:
        names.write("# reach,name: the 37 reaches from the spring to the sea\n")
        names.writelines(f"{reach},{name}\n" for reach, name in enumerate(NAMES, start=1))
    with open(os.path.join(folder, "GROUPS.TXT"), "w", newline="\r\n") as groups:
        groups.write("# group,reaches: numbers, ranges, or names from REACHES.TXT\n"
                     "upper,1-12\n"
                     "middle,13-22 Confluence\n"
                     "lower,24-30\n"
                     "estuary,\"Tidal Limit\" 32-36 Mouth\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "out/river37")
