#!/usr/bin/env python3
"""Levels the cup races of content/courses/events.lst from real runs through glissade-sim,
and checks the levels it finds there.

Riders (those of content/courses/riders.py):
  - strong: the steering rider at speed caps of 14, 18 and 24 m/s, the fastest of the
    three, in the race's wind with seeds 1 to 5 (one seed without wind);
  - steady: the steering rider at a cap of 16 m/s;
  - beginner: a decision every 0.4 s, on what it saw 0.3 s before;
  - hands-off and paddle-only.
The steady rider, the beginner and the passive riders ride in the wind of seed 1.

Rules, for every race (--check, and what --apply writes keeps them):
  1. hands-off and paddle-only reach no level;
  2. the strong rider reaches gold on every seed, and gold asks for a time within 5 % of
     its slowest seed's time;
  3. the beginner's margin to the bronze time (bronze over the beginner's time, less one)
     is at least 15 % in every race of the first cup, at most 5 % in every race of the
     last, and the cups' average margins never rise from one cup to the next.

    calibrate.py --build BUILD [--check | --apply] [--markdown] [--jobs N]
    calibrate.py --rules FILE.json   (the rules on measured runs kept in a file: tests)
The exit status is 1 when a rule fails.
"""
import argparse
import json
import multiprocessing
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
EVENTS = os.path.join(HERE, "..", "courses", "events.lst")
sys.path.insert(0, os.path.join(HERE, "..", "courses"))
import riders  # noqa: E402

CAPS = (14, 18, 24)
SEEDS = (1, 2, 3, 4, 5)


def read_tags(line):
    return {k: v.strip() for k, v in re.findall(r"\[([^\]]+)\]([^\[#]*)", line)}


def read_events():
    """The races in file order and the cups in the order the events list them."""
    races, cups, events = {}, {}, []
    with open(EVENTS, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("*"):
                continue
            t = read_tags(line)
            if t.get("struct") == "0":
                races[t["race"]] = {
                    "key": t["race"], "course": t["group"] + "/" + t["course"],
                    "wind": int(t.get("wind", 0)),
                    "time": [float(v) for v in t["time"].split()],
                    "herring": [int(v) for v in t["herring"].split()]}
            elif t.get("struct") == "1":
                cups[t["cup"]] = [t[str(i)] for i in range(1, int(t["num"]) + 1)]
            elif t.get("struct") == "2":
                events.append([t[str(i)] for i in range(1, int(t["num"]) + 1)])
    order = [cup for event in events for cup in event]
    return races, [(cup, cups[cup]) for cup in order]


def summary(run):
    frames, _, done = run
    last = frames[-1] if frames else (0,) * 11
    return {"time": round(last[0], 2), "herring": last[8], "finished": bool(done)}


def fastest(runs):
    """The fastest finished run, the one with more herring of two as fast."""
    return min(runs, key=lambda r: (not r["finished"], r["time"], -r["herring"]))


def measure(args):
    """Every rider of one race: (race key, runs)."""
    sim, data, race = args
    course = riders.Course(data, race["course"])
    seeds = SEEDS if race["wind"] else (1,)

    def ride(style, seed=1, cap=None):
        return summary(riders.ride(sim, data, course, style, wind=race["wind"], seed=seed, cap=cap))

    strong = [fastest([ride("steering", s, c) for c in CAPS]) for s in seeds]
    return race["key"], {
        "strong": strong, "steady": ride("steering", cap=16), "beginner": ride("beginner"),
        "hands-off": ride("hands-off"), "paddle-only": ride("paddle-only")}


def level(run, race):
    """The level a run reaches: 2 gold, 1 silver, 0 bronze, -1 none."""
    if not run["finished"]:
        return -1
    reached = -1
    for i in range(3):
        if run["time"] <= race["time"][i] and run["herring"] >= race["herring"][i]:
            reached = i
    return reached


def margin(race, runs):
    return race["time"][0] / max(runs["beginner"]["time"], 0.01) - 1


def failures(races, cups, measured):
    out = []
    for key, race in races.items():
        runs = measured[key]
        for style in ("hands-off", "paddle-only"):
            if level(runs[style], race) >= 0:
                out.append(f"{key}: {style} reaches level {level(runs[style], race)}")
        for i, run in enumerate(runs["strong"]):
            if level(run, race) < 2:
                out.append(f"{key}: the strong rider misses gold on seed {i + 1} "
                           f"({run['time']} s, {run['herring']} herring)")
        slowest = max(r["time"] for r in runs["strong"])
        if race["time"][2] > slowest * 1.05:
            out.append(f"{key}: gold allows {race['time'][2]} s, over 5 % above the strong "
                       f"rider's {slowest} s")
    averages = []
    for n, (cup, keys) in enumerate(cups):
        ms = [margin(races[k], measured[k]) for k in keys]
        averages.append(sum(ms) / len(ms))
        for k, m in zip(keys, ms):
            if n == 0 and m < 0.15:
                out.append(f"{k}: the beginner's margin to bronze is {m:.0%} in the first cup (15 % at least)")
            if n == len(cups) - 1 and m > 0.05:
                out.append(f"{k}: the beginner's margin to bronze is {m:.0%} in the last cup (5 % at most)")
    for n in range(1, len(averages)):
        if averages[n] > averages[n - 1] + 1e-9:
            out.append(f"{cups[n][0]}: the beginner's margin rises to {averages[n]:.0%} "
                       f"from {averages[n - 1]:.0%} in the cup before")
    return out


def propose(race, runs, cup_index, cup_count):
    """Levels that keep the rules: gold from the strong rider, bronze from the beginner
    with a margin falling from 20 % in the first cup to 2 % in the last, silver between."""
    strong = runs["strong"]
    gold_t = round(max(r["time"] for r in strong) * 1.04, 1)
    gold_h = min(r["herring"] for r in strong)
    m = 0.20 - 0.18 * cup_index / max(1, cup_count - 1)
    beginner = runs["beginner"]
    bronze_t = max(round(beginner["time"] * (1 + m), 1), gold_t + 1.0)
    bronze_h = max(1, min(gold_h - 2, round(beginner["herring"] * 0.8)))
    silver_t = round((gold_t + bronze_t) / 2, 1)
    silver_h = max(bronze_h + 1, min(gold_h, round((gold_h + bronze_h) / 2)))
    return [bronze_t, silver_t, gold_t], [bronze_h, silver_h, max(gold_h, silver_h)]


def text(v):
    return f"{v:g}"


def apply(races, cups, measured):
    with open(EVENTS, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for n, (cup, keys) in enumerate(cups):
        for k in keys:
            races[k]["time"], races[k]["herring"] = propose(races[k], measured[k], n, len(cups))
    for i, line in enumerate(lines):
        t = read_tags(line) if line.startswith("*") else {}
        if t.get("struct") == "0":
            race = races[t["race"]]
            line = re.sub(r"\[time\][^\[]*", "[time]" + " ".join(map(text, race["time"])), line)
            lines[i] = re.sub(r"\[herring\][^\[]*", "[herring]" + " ".join(map(str, race["herring"])), line)
    with open(EVENTS, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def table(races, cups, measured):
    rows = ["| cup | race | course | wind | bronze / silver / gold (s, herring) | strong (worst seed) |"
            " steady | beginner | beginner's margin | hands-off, paddle-only |",
            "|---|---|---|---|---|---|---|---|---|---|"]
    for cup, keys in cups:
        for k in keys:
            race, runs = races[k], measured[k]
            worst = max(runs["strong"], key=lambda r: r["time"])
            levels = " / ".join(f"{text(t)}, {h}" for t, h in zip(race["time"], race["herring"]))
            fmt = lambda r: f"{r['time']:.1f} s, {r['herring']}" + ("" if r["finished"] else " (out)")
            passive = ", ".join("none" if level(runs[s], race) < 0 else "LEVEL" for s in ("hands-off", "paddle-only"))
            rows.append(f"| {cup} | {k} | {race['course']} | {race['wind']} | {levels} | {fmt(worst)} | "
                        f"{fmt(runs['steady'])} | {fmt(runs['beginner'])} | {margin(race, runs):.0%} | {passive} |")
    return "\n".join(rows)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build")
    ap.add_argument("--rules")
    ap.add_argument("--check", action="store_true", help="check the levels (the default)")
    ap.add_argument("--apply", action="store_true", help="write new levels, then check them")
    ap.add_argument("--markdown", action="store_true")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--out", help="also write the table here, only when every rule holds")
    args = ap.parse_args()
    if args.rules:
        with open(args.rules, encoding="utf-8") as f:
            fixture = json.load(f)
        races = {r["key"]: r for r in fixture["races"]}
        cups = [(c["cup"], c["races"]) for c in fixture["cups"]]
        fails = failures(races, cups, fixture["runs"])
    else:
        races, cups = read_events()
        sim, data = os.path.join(args.build, "glissade-sim"), os.path.join(args.build, "data")
        with multiprocessing.Pool(args.jobs) as pool:
            measured = dict(pool.map(measure, [(sim, data, r) for r in races.values()]))
        if args.apply:
            apply(races, cups, measured)
        fails = failures(races, cups, measured)
        text_table = table(races, cups, measured)
        print(text_table)
        if args.out and not fails:
            with open(args.out, "w", encoding="utf-8") as f:
                f.write(text_table + "\n")
    for f in fails:
        print(f, file=sys.stderr)
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
