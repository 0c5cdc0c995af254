#!/usr/bin/env python3
"""Times every cup race of content/courses/events.lst with glissade-sim and checks its levels.

Each race has two driven lines in inputs/: RACE.best.txt, a near-best run that chases every
herring it can reach and paddles whenever it helps, and RACE.clean.txt, a clean but
unhurried run that keeps to a gentle line and misses herring. Both are raced in the race's
wind (the seed below), and the script prints per race the two runs, the requirements of
the three levels and the margins, and checks the rules the requirements are set by:

  - the best run reaches level 2 (gold): its time and herring meet the top requirement;
  - the clean run reaches level 0 (bronze) but not level 2;
  - bronze still lets the clean run miss a herring more (but asks for one at least) and
    lose a tenth of its time,
    and gold asks for a time within 6 % of the best run's.

    calibrate.py --build BUILD_DIR [--race KEY ...] [--plan] [--propose|--apply] [--markdown]

--plan drives the two lines again with plan_inputs.py before timing them (slow: a minute
or so per race on a busy machine); --propose prints the requirements the rule below gives
for the measured runs and --apply writes them into events.lst (check the result with a
second run); --markdown prints the table for the README. The exit status is 1
when a check fails.
"""
import argparse
import math
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
EVENTS = os.path.join(HERE, "..", "courses", "events.lst")
INPUTS = os.path.join(HERE, "inputs")
SEED = 1  # the wind of every windy race is the one this seed blows
LIGHTS = ["sunny", "cloudy", "evening", "night"]


def read_tags(line):
    return {k: v.strip() for k, v in re.findall(r"\[([^\]]+)\]([^\[#]*)", line)}


def read_races():
    races = []
    with open(EVENTS, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("*"):
                continue
            t = read_tags(line)
            if t.get("struct") != "0":
                continue
            races.append({
                "key": t["race"], "course": t["group"] + "/" + t["course"],
                "light": t["light"], "snow": int(t.get("snow", 0)), "wind": int(t.get("wind", 0)),
                "time": [float(v) for v in t["time"].split()],
                "herring": [int(v) for v in t["herring"].split()]})
    return races


def course_facts(build, course):
    folder = os.path.join(build, "data", "courses", course)
    with open(os.path.join(folder, "course.dim"), encoding="utf-8") as f:
        play_length = float(read_tags(f.readline())["play_length"])
    with open(os.path.join(folder, "items.lst"), encoding="utf-8") as f:
        herring = sum(1 for line in f if "[name]herring" in line)
    return play_length, herring


def race_run(build, race, style):
    path = os.path.join(INPUTS, f"{race['key']}.{style}.txt")
    out = subprocess.run(
        [os.path.join(build, "glissade-sim"), "--data-dir", os.path.join(build, "data"),
         "--course", race["course"], "--frames", str(60 * 400), "--input", path,
         "--wind", str(race["wind"]), "--seed", str(SEED)],
        check=True, capture_output=True, text=True).stdout.splitlines()
    last = out[-1].split(",")
    lowest = min(float(line.split(",")[4]) for line in out[1:])
    return {"time": float(last[1]), "herring": int(last[9]), "lowest_z": lowest}


def level(run, race):
    """The level a run reaches: each level met in turn overwrites the result."""
    result = -1
    for k in range(3):
        if run["time"] <= race["time"][k] and run["herring"] >= race["herring"][k]:
            result = k
    return result


def propose(best, clean):
    """Gold a few percent off the best run; bronze within reach of the clean one."""
    gold_t = math.ceil(best["time"] * 1.04 * 2) / 2  # half seconds
    gold_h = best["herring"] - max(1, round(best["herring"] * 0.08))
    if clean["herring"] >= gold_h:
        gold_h = min(best["herring"], clean["herring"] + 1)
    bronze_t = math.ceil(max(best["time"] * 1.3, clean["time"] * 1.12))
    bronze_h = max(1, min(round(best["herring"] * 0.55), clean["herring"] - 1))
    silver_t = math.ceil(bronze_t + gold_t) / 2
    silver_h = round((bronze_h + gold_h) / 2)
    return [bronze_t, silver_t, gold_t], [bronze_h, silver_h, gold_h]


def apply(key, times, herring):
    with open(EVENTS, encoding="utf-8") as f:
        lines = f.readlines()
    for i, line in enumerate(lines):
        if line.startswith("*") and f"[race]{key}[" in line:
            line = re.sub(r"\[time\][^\[\n]*", "[time]" + " ".join(f"{t:g}" for t in times), line)
            lines[i] = re.sub(r"\[herring\][^\[\n]*",
                              "[herring]" + " ".join(str(h) for h in herring), line)
    with open(EVENTS, "w", encoding="utf-8") as f:
        f.writelines(lines)


def plan(build, race):
    for style in ("best", "clean"):
        subprocess.run(
            [sys.executable, os.path.join(HERE, "plan_inputs.py"), "--sim",
             os.path.join(build, "glissade-sim"), "--data-dir", os.path.join(build, "data"),
             "--course", race["course"], "--wind", str(race["wind"]), "--seed", str(SEED),
             "--style", style, "--out", os.path.join(INPUTS, f"{race['key']}.{style}.txt")],
            check=True)


def conditions(race):
    return f"{race['light']}, snow {race['snow']}, wind {race['wind']}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--race", nargs="*")
    ap.add_argument("--plan", action="store_true")
    ap.add_argument("--propose", action="store_true")
    ap.add_argument("--apply", action="store_true")
    ap.add_argument("--markdown", action="store_true")
    args = ap.parse_args()
    failures = 0
    if args.markdown:
        print("| race | course | conditions | best run | clean run | bronze | silver | gold "
              "| gold margin (best) | bronze margin (clean) |")
        print("|---|---|---|---|---|---|---|---|---|---|")
    for race in read_races():
        if args.race and race["key"] not in args.race:
            continue
        if args.plan:
            plan(args.build, race)
        play_length, total = course_facts(args.build, race["course"])
        best, clean = race_run(args.build, race, "best"), race_run(args.build, race, "clean")
        problems = []
        for name, run in (("best", best), ("clean", clean)):
            if run["lowest_z"] > -play_length:
                problems.append(f"the {name} run never reached the finish")
        if level(best, race) != 2:
            problems.append("the best run does not reach level 2")
        if level(clean, race) not in (0, 1):
            problems.append(f"the clean run reaches level {level(clean, race)}, not 0 or 1")
        t, h = race["time"], race["herring"]
        if h[0] > max(clean["herring"] - 1, 1) or t[0] < clean["time"] * 1.1:
            problems.append("bronze leaves the clean run no room for a slip")
        if t[2] > best["time"] * 1.06:
            problems.append("gold is not a near-best time")
        failures += bool(problems)
        gold_margin = f"{t[2] - best['time']:+.1f} s, {best['herring'] - h[2]:+d}"
        bronze_margin = f"{t[0] - clean['time']:+.1f} s, {clean['herring'] - h[0]:+d}"
        if args.markdown:
            print(f"| {race['key']} | {race['course']} | {conditions(race)} "
                  f"| {best['time']:.1f} s, {best['herring']}/{total} "
                  f"| {clean['time']:.1f} s, {clean['herring']}/{total} "
                  + "".join(f"| {t[k]:g} s, {h[k]} " for k in range(3))
                  + f"| {gold_margin} | {bronze_margin} |")
        else:
            print(f"{race['key']:15} {race['course']:22} {conditions(race)}")
            print(f"  best  {best['time']:7.2f} s {best['herring']:3}/{total} herring, "
                  f"level {level(best, race)}; clean {clean['time']:7.2f} s "
                  f"{clean['herring']:3}/{total}, level {level(clean, race)}")
            print("  needs " + ", ".join(f"L{k} {t[k]:g} s {h[k]} herring" for k in range(3)))
            print(f"  margins: gold for the best run {gold_margin}; "
                  f"bronze for the clean run {bronze_margin}")
            for p in problems:
                print(f"  FAIL: {p}")
        if args.propose or args.apply:
            pt, ph = propose(best, clean)
            print(f"  proposed [time]{pt[0]:g} {pt[1]:g} {pt[2]:g}[herring]{ph[0]} {ph[1]} {ph[2]}")
            if args.apply:
                apply(race["key"], pt, ph)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
