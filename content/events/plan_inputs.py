#!/usr/bin/env python3
"""Plans the steering of a cup race the way a player drives it, with glissade-sim.

The planner looks at the rider every quarter of a second (the shortest time a player holds
a key here) and chooses what to hold next: steer towards the next herring it can reach
without a turn sharper than its style allows, round the trees on the way, and paddle while
the rider is slower than a paddle stroke can push. The race is re-run from the start only
when the held keys change, since until then the last run already shows what follows.

Two styles: "best" chases every herring in reach and paddles whenever it helps; "clean"
follows the route the herring mark from 20 m ahead, turns for a herring only when it lies
close to its line, and paddles off the start only.

    plan_inputs.py --sim BIN --data-dir DIR --course GROUP/DIR [--wind N] [--seed N]
                   --style best|clean --out FILE
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

HOLD = 15  # frames of 1/60 s: a key is held for a quarter of a second at least
STYLES = {
    # widest sideways slope towards a herring, paddling speed (m/s), steering dead band
    "best": {"reach": 0.55, "paddle_below": 15.5, "paddle_start_only": False, "band": 0.04},
    "clean": {"reach": 0.12, "paddle_below": 15.5, "paddle_start_only": True, "band": 0.08},
}


def read_tags(line):
    return dict(re.findall(r"\[([^\]]+)\]([^\[]*)", line))


def load_course(data_dir, course):
    folder = os.path.join(data_dir, "courses", course)
    with open(os.path.join(folder, "course.dim"), encoding="utf-8") as f:
        dim = read_tags(f.readline())
    width, length = float(dim["width"]), float(dim["length"])
    herring, trees = [], []
    with open(os.path.join(folder, "items.lst"), encoding="utf-8") as f:
        for line in f:
            t = read_tags(line)
            if "name" not in t:
                continue
            # items.lst counts x from the far edge and z up from the bottom of the course
            x, z = width - float(t["x"]), float(t["z"]) - length
            if t["name"] == "herring":
                herring.append((x, z))
            elif t["name"] in ("spruce", "fir", "shrub"):
                trees.append((x, z, float(t.get("diam", 1)) * 0.5 + 0.6))
    return {"width": width, "play_length": float(dim["play_length"]), "herring": herring,
            "trees": trees}


def run_sim(args, plan, frames):
    script = "".join(f"{k} {held}\n" for k, held in sorted(plan.items()))
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(script)
        path = f.name
    out = subprocess.run(
        [args.sim, "--data-dir", args.data_dir, "--course", args.course, "--frames", str(frames),
         "--input", path, "--wind", str(args.wind), "--seed", str(args.seed)],
        check=True, capture_output=True, text=True).stdout
    os.remove(path)
    rows = []
    for line in out.splitlines()[1:]:
        v = line.split(",")
        rows.append({"frame": int(v[0]), "time": float(v[1]), "x": float(v[2]), "z": float(v[4]),
                     "vx": float(v[5]), "vz": float(v[7]), "speed": float(v[8]),
                     "herring": int(v[9]), "air": v[10] == "1", "finished": v[11] == "1"})
    return rows


def clear_of_trees(course, x0, z0, x1, z1):
    """The first tree the straight line from (x0, z0) to (x1, z1) would touch, or None."""
    for tx, tz, reach in course["trees"]:
        if not (z1 - 1 <= tz <= z0 + 1):
            continue
        dz = z1 - z0
        s = 0 if dz == 0 else min(max((tz - z0) / dz, 0), 1)
        px = x0 + (x1 - x0) * s
        if abs(px - tx) < reach + 0.5 and abs(z0 + dz * s - tz) < reach + 0.5:
            return tx, tz, reach
    return None


def choose_target(course, style, s, taken):
    x, z = s["x"], s["z"]
    for hx, hz in sorted(course["herring"], key=lambda h: -h[1]):
        ahead = z - hz
        if ahead < 3 or (hx, hz) in taken or ahead > 70:
            continue
        if abs(hx - x) / ahead <= STYLES[style]["reach"]:
            return hx, hz
    return None


def steer_point(course, style, s, taken):
    x, z = s["x"], s["z"]
    target = choose_target(course, style, s, taken)
    if target is None and style == "clean":
        # no herring close to the line: follow the route, which the herring lines mark
        ahead = [h for h in course["herring"] if 20 <= z - h[1] <= 80]
        if ahead:
            target = max(ahead, key=lambda h: h[1])
    if target is None:
        slope = s["vx"] / max(-s["vz"], 0.5)
        target = (min(max(x + slope * 15, 6), course["width"] - 6), z - 15)
    tx, tz = target
    for _ in range(4):  # step round the trees on the way, to the side with more room
        tree = clear_of_trees(course, x, z, tx, tz)
        if tree is None:
            break
        bx, bz, reach = tree
        side = 1 if (x >= bx if abs(x - bx) > 0.3 else bx < course["width"] / 2) else -1
        tx, tz = bx + side * (reach + 1.2), bz
    return tx, tz


def decide(course, style, s, taken, frame):
    tx, tz = steer_point(course, style, s, taken)
    ahead = max(s["z"] - tz, 1.0)
    lead = 0.25  # the player reacts a quarter of a second ahead
    px = s["x"] + s["vx"] * lead
    want = (tx - px) / ahead
    have = s["vx"] / max(-s["vz"], 0.5)
    held = ""
    band = STYLES[style]["band"]
    if not s["air"]:
        if want - have > band and have < 0.9:
            held += "R"
        elif have - want > band and have > -0.9:
            held += "L"
    p = STYLES[style]
    slow = s["speed"] < p["paddle_below"] and not s["air"]
    if slow and (not p["paddle_start_only"] or frame < 180):
        held += "P"
    return held or "-"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", required=True)
    ap.add_argument("--data-dir", required=True)
    ap.add_argument("--course", required=True)
    ap.add_argument("--wind", type=int, default=0)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--style", choices=sorted(STYLES), required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    course = load_course(args.data_dir, args.course)
    plan, held, frame, runs = {}, None, 0, 0
    rows = []
    limit = 60 * 400
    while frame < limit:
        if frame == 0:
            s = {"x": 0, "z": 0, "vx": 0, "vz": -3, "speed": 3, "air": False}
            start = run_sim(args, {0: "-"}, 1)[0]
            s.update(x=start["x"], z=start["z"])
        else:
            if frame - 1 >= len(rows):
                break  # the race ended before this decision
            s = rows[frame - 1]
            if s["finished"]:
                break
        taken = {h for h in course["herring"] if h[1] > s["z"] - 0.5}
        choice = decide(course, args.style, s, taken, frame)
        if choice != held:
            plan[frame] = choice
            held = choice
            rows = run_sim(args, plan, limit)
            runs += 1
        frame += HOLD
    last = rows[-1]
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(f"# {args.course}, {args.style} line, wind {args.wind} (seed {args.seed}): "
                f"{last['time']:.2f} s, {last['herring']} herring\n")
        f.write("".join(f"{k} {v}\n" for k, v in sorted(plan.items())))
    print(f"{args.out}: {last['time']:.2f} s, {last['herring']} herring, {runs} runs",
          file=sys.stderr)


if __name__ == "__main__":
    main()
