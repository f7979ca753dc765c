#!/usr/bin/env python3
"""Writes the sample project three-quakes.quelvar on the sample records of ../records: three
earthquakes, design spectrum of soil II at high hazard, 5 % damping, SRSS, Sa Scale 1.17 over
0.1 s to 1.5 s. Each record's size and 64-bit FNV-1a checksum are taken from the file as it is, so
run this again after make_records.py has written the records anew.

    python3 make_project.py          # writes three-quakes.quelvar beside this script
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def fnv1a64(data):
    h = 14695981039346656037
    for b in data:
        h ^= b
        h = (h * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def record(name):
    path = "../records/" + name
    with open(os.path.join(HERE, path), "rb") as f:
        data = f.read()
    return {"path": path, "size": len(data), "fnv1a64": fnv1a64(data)}


def earthquake(name, first, last):
    return {"x": record(name + "_x.txt"), "y": record(name + "_y.txt"), "firstLine": first, "lastLine": last,
            "timeStep": 0.005, "scalingFactor": 1}


project = {
    "format": "quelvar-project",
    "version": 1,
    # quake3 has two header lines; its second begins with 9.81, which must not count as a peak.
    "dataFirstLine": 3,
    "earthquakes": [earthquake("quake1", 1, 3500), earthquake("quake2", 1, 4000), earthquake("quake3", 3, 3000)],
    "design": {"soil": "II", "hazard": "High", "A": 0.3, "tStart": 0.02, "tEnd": 4, "step": 0.02, "file": None},
    "response": {"damping": 0.05, "quantity": "pseudo-acceleration"},
    "comparison": {"rule": "SRSS", "saScale": 1.17, "tStart": 0.1, "tEnd": 1.5},
    "scaleFactor": None,
}

text = json.dumps(project, indent=2) + "\n"
with open(os.path.join(HERE, "three-quakes.quelvar"), "w", newline="\r\n") as f:
    f.write(text)
