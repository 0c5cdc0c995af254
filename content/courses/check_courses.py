#!/usr/bin/env python3
"""The course checker: rides every course of a data folder with four riders through
glissade-sim and fails unless each course asks for steering and offers choices.

    check_courses.py --sim BIN --data-dir DIR [--course GROUP/DIR ...] [--first GROUP/DIR]
                     [--maps DIR] [--markdown] [--out FILE]

The riders are those of riders.py. On every course (the first of the default group, or
--first, is spared the first rule):
  1. hands-off stays inside the route less than 60 % of its time;
  2. the steered run spends at least 25 % of its time more than 10 degrees off straight
     downhill;
  3. paddle-only takes at most 20 % of the herring, and at least 30 % of the herring lie
     behind a decision (in a fork's branch, or off the racing line);
  4. the steering rider set down before each jump at its steered speed, 20 % slower and
     20 % faster, takes at least 80 % of the herring placed for the jumps;
  5. the steered score is at least 1.5 times the paddle-only score;
  6. the steered run finishes in 45 to 75 s on a course of the default group, 60 to 120 s
     on any other, and each jump keeps it in the air 0.6 to 1.8 s.
It prints a table (as Markdown with --markdown; --out keeps it in a file when every course
passes), draws a top-down map of each course into --maps, and exits with status 1 when a
rule fails, naming the course and the rule.
"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import course_map  # noqa: E402
import riders  # noqa: E402
from riders import SPEED, VX, VZ, X, Z  # noqa: E402

STYLES = ("hands-off", "paddle-only", "steering", "beginner")


def score(course, run):
    """The game's score of a run: ten a herring, and the course's length less the tenths of
    seconds taken (an unfinished run counts the time it had)."""
    frames, taken, _ = run
    time = frames[-1][0] if frames else 0
    herring = frames[-1][8] if frames else 0
    return max(0, int(herring * 10 + course.length - time * 10))


def measure(sim, data_dir, key):
    course = riders.Course(data_dir, key)
    runs = {s: riders.ride(sim, data_dir, course, s) for s in STYLES}
    steered = runs["steering"][0]
    inside = sum(course.in_route(r[X], r[Z]) for r in runs["hands-off"][0])
    off_line = sum(abs(riders.heading(r[VX], r[VZ])) > 10 for r in steered)
    jumps = []
    for jump in course.jumps:
        near = min(steered, key=lambda r: abs(r[Z] - (jump["lip"] + 25)), default=None)
        speed = near[SPEED] if near else 15
        for factor in (0.8, 1.0, 1.2):
            got, placed, air = riders.ride_jump(sim, data_dir, course, jump, speed * factor)
            jumps.append({"id": jump["id"], "factor": factor, "got": got, "placed": placed, "air": air})
    decided = sum(tag in ("branch", "choice") for _, _, tag in course.herring)
    herring = max(1, len(course.herring))
    return {
        "key": key, "course": course, "runs": runs, "herring": len(course.herring),
        "inside": inside / max(1, len(runs["hands-off"][0])),
        "off_line": off_line / max(1, len(steered)),
        "paddle_share": len(runs["paddle-only"][1]) / herring,
        "decided_share": decided / herring,
        "jump_share": (sum(j["got"] for j in jumps) / sum(j["placed"] for j in jumps)
                       if jumps and sum(j["placed"] for j in jumps) else 1.0),
        "airtimes": [j["air"] for j in jumps if j["factor"] == 1.0],
        "scores": {s: score(course, runs[s]) for s in STYLES},
        "finished": {s: runs[s][2] for s in STYLES},
        "times": {s: runs[s][0][-1][0] if runs[s][0] else 0 for s in STYLES},
        "taken": {s: runs[s][0][-1][8] if runs[s][0] else 0 for s in STYLES},
    }


def failures(m, first, group):
    """The rules course `m` breaks, as sentences."""
    out = []
    if not first and m["inside"] >= 0.6:
        out.append(f"hands-off stays inside the route {m['inside']:.0%} of the time (under 60 %)")
    if m["off_line"] < 0.25:
        out.append(f"the steered run is more than 10 degrees off the fall line only "
                   f"{m['off_line']:.0%} of the time (25 % at least)")
    if m["paddle_share"] > 0.2:
        out.append(f"paddle-only takes {m['paddle_share']:.0%} of the herring (20 % at most)")
    if m["decided_share"] < 0.3:
        out.append(f"only {m['decided_share']:.0%} of the herring lie behind a decision (30 % at least)")
    if m["jump_share"] < 0.8:
        out.append(f"jump herring taken at the steered speed +-20 %: {m['jump_share']:.0%} (80 % at least)")
    steered, paddled = m["scores"]["steering"], m["scores"]["paddle-only"]
    if steered < 1.5 * paddled:
        out.append(f"steered score {steered} is under 1.5 x the paddle-only score {paddled}")
    lo, hi = (45, 75) if group == "default" else (60, 120)
    t = m["times"]["steering"]
    if not m["finished"]["steering"] or not lo <= t <= hi:
        state = f"{t:.1f} s" if m["finished"]["steering"] else "does not finish"
        out.append(f"the steered run {state} (a {group} course takes {lo} to {hi} s)")
    for a in m["airtimes"]:
        if not 0.6 <= a <= 1.8:
            out.append(f"a jump keeps the steered rider in the air {a:.2f} s (0.6 to 1.8 s)")
    return out


def table(results, markdown):
    head = ["course", "herring", "hands-off in route", "steered >10 deg", "paddle herring",
            "behind a decision", "jump herring", "airtime s", "steered s", "beginner s",
            "score steer / paddle", "verdict"]
    rows = []
    for m, fails in results:
        air = "/".join(f"{a:.1f}" for a in m["airtimes"]) or "-"
        rows.append([m["key"], str(m["herring"]), f"{m['inside']:.0%}", f"{m['off_line']:.0%}",
                     f"{m['paddle_share']:.0%}", f"{m['decided_share']:.0%}",
                     f"{m['jump_share']:.0%}", air,
                     f"{m['times']['steering']:.1f}" + ("" if m["finished"]["steering"] else "*"),
                     f"{m['times']['beginner']:.1f}" + ("" if m["finished"]["beginner"] else "*"),
                     f"{m['scores']['steering']} / {m['scores']['paddle-only']} "
                     f"({m['scores']['steering'] / max(1, m['scores']['paddle-only']):.1f} x)",
                     "pass" if not fails else "FAIL"])
    if markdown:
        lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
        lines += ["| " + " | ".join(r) + " |" for r in rows]
    else:
        widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
        lines = ["  ".join(c.ljust(w) for c, w in zip(r, widths)) for r in [head] + rows]
    return "\n".join(lines)


def shipped_courses(data_dir):
    keys = []
    for g in riders.read_list(os.path.join(data_dir, "courses", "groups.lst")):
        for c in riders.read_list(os.path.join(data_dir, "courses", g["dir"], "courses.lst")):
            keys.append(g["dir"] + "/" + c["dir"])
    return keys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", required=True)
    ap.add_argument("--data-dir", required=True)
    ap.add_argument("--course", action="append")
    ap.add_argument("--first", help="the course spared the hands-off rule (the first default course)")
    ap.add_argument("--maps")
    ap.add_argument("--markdown", action="store_true")
    ap.add_argument("--out", help="also write the table here, only when every course passes")
    args = ap.parse_args()
    keys = args.course or shipped_courses(args.data_dir)
    first = args.first or next((k for k in shipped_courses(args.data_dir) if k.startswith("default/")), "")
    results = []
    for key in keys:
        m = measure(args.sim, args.data_dir, key)
        fails = failures(m, key == first, key.split("/")[0])
        results.append((m, fails))
        if args.maps:
            course_map.draw(args.data_dir, m, os.path.join(args.maps, key.replace("/", "-") + ".png"))
    text = table(results, args.markdown)
    print(text)
    bad = False
    for m, fails in results:
        for f in fails:
            print(f"{m['key']}: {f}", file=sys.stderr)
            bad = True
    if args.out and not bad:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(text + "\n")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
