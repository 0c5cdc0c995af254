#!/usr/bin/env python3
"""A soak of the real game: menus and races on every shipped course, in a loop.

    tools/soak/soak.py [--minutes 30] [--build build] [--width 640] [--height 360]
                       [--race-seconds 25] [--keep]

The game runs headless (offscreen video, OpenAL's null output so that every sound is
really played into a mixer) with a fixed time step of 0.02 s and a fixed seed, driven by
one input script through the whole input chain: the player selection, the main menu, the
practice screen, then course after course of every group, each with its own light, snow,
wind and mirroring; every race skips the intro, paddles and weaves until it finishes or
is aborted after --race-seconds of racing, and the race-over screen leads back to the
practice screen. One pass is one race on every course; the script repeats the pass.

Two game runs are made, both from a fresh user folder:

1. the warm-up: one pass, then the game quits. Its message log ("messages" in the user
   folder, written when the game quits) holds what the game reported up to the end of
   the first pass.
2. the soak: the same script pass after pass, for --minutes of wall time, then SIGTERM,
   which takes the game's quit path (the message log is saved, the frame statistics are
   printed).

Both runs see the same frames and inputs, so the soak's log begins with the warm-up's
lines; what it holds beyond them was added by the races after the first pass.

Resident memory (VmRSS of /proc/PID/status) is read as each pass begins: the game's race
log (one line per racing frame, frame numbers starting at 0 with each race) tells when a
race starts. Growth is measured from the start of the second pass to the start of the last
pass begun, the same moment of the loop (the same course loaded), so that the courses'
different sizes do not count as growth.

The frame times come from the game's own --frame-stats line; on a shared machine they are
only indicative. Exit status 1 when the loop went astray (a run ended early, no race ran).
"""

import argparse
import math
import os
import signal
import subprocess
import sys
import tempfile
import time

FRAME_DT = 0.02
SEED = 7


def read_list(path):
    """The entries of a list file: one dict of tag -> value per line starting with '*'."""
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line.startswith("*"):
                continue
            entry = {}
            for part in line[1:].split("[")[1:]:
                tag, _, value = part.partition("]")
                entry[tag.strip()] = value.strip()
            entries.append(entry)
    return entries


def shipped_courses(data):
    """[(group, [course dirs])] in the order of the practice screen's group chooser: the
    catalogue keeps its groups in a map ordered by folder name."""
    groups = sorted({e.get("dir", "nodir") for e in read_list(os.path.join(data, "courses",
                                                                          "groups.lst"))})
    result = []
    for group in groups:
        courses = read_list(os.path.join(data, "courses", group, "courses.lst"))
        result.append((group, [c.get("dir", "nodir") for c in courses]))
    return result


class Script:
    """Input lines at program frames; a key is pressed at one frame, released at the next."""

    def __init__(self):
        self.lines = ["0 move 5 5"]
        self.frame = 0

    def key(self, name, wait=2):
        self.lines.append(f"{self.frame} press {name}")
        self.lines.append(f"{self.frame + 1} release {name}")
        self.frame += wait

    def hold(self, name, frames):
        self.lines.append(f"{self.frame} press {name}")
        self.frame += frames
        self.lines.append(f"{self.frame} release {name}")

    def click(self, x, y, wait=2):
        self.lines.append(f"{self.frame} click {x} {y}")
        self.frame += wait

    def wait(self, frames):
        self.frame += frames

    def text(self):
        return "\n".join(self.lines) + "\n"


# The practice screen's widgets in focus order: the light, snow, wind, mirror and random
# icons, "Race!", "Back", the group chooser, the course chooser (the framed texts take no
# focus). Left and Right move the focus (wrapping), Up and Down change the focused chooser:
# Down raises a course or group chooser, Up raises an icon's value (wrapping).
CONDITION_LIMITS = (4, 4, 4, 2)  # light, snow, wind, mirror


def conditions(index):
    """The light, snow, wind and mirroring of the index-th course of a pass."""
    return (index % 4, (index * 3 + 1) % 4, (index + 2) % 4, index % 2)


def choose_race(s, at, to, held, wanted):
    """On the practice screen (focus on the course chooser, as it opens) go from the course
    `at` to `to` (group position, course position) and the conditions from `held` to
    `wanted`; ends with the focus on an icon, where Return starts the race."""
    (group_at, course_at), (group_to, course_to) = at, to
    if group_to != group_at:
        s.key("Left")  # the group chooser
        for _ in range(abs(group_to - group_at)):
            s.key("Down" if group_to > group_at else "Up")
        s.wait(2)  # the screen takes the new group on its next frame: the first course
        s.key("Right")  # the course chooser
        course_at = 0
    for _ in range(abs(course_to - course_at)):
        s.key("Down" if course_to > course_at else "Up")
    s.key("Right")  # the light icon
    for i, limit in enumerate(CONDITION_LIMITS):
        for _ in range((wanted[i] - held[i]) % limit):
            s.key("Up")
        s.key("Right")


def drive_race(s, race_frames):
    """From "Race!" to the practice screen again: skip the intro, paddle off, weave, give
    up after `race_frames` racing frames, then leave the race-over screen. Escape aborts a
    race still running or leaves a race-over screen already shown (a finished race); the
    click leaves a race-over screen and does nothing on the practice screen, so either
    way the practice screen comes back."""
    s.key("Return", wait=8)  # practice -> loading -> intro
    s.key("Space", wait=4)  # skip the intro
    start = s.frame
    s.hold("Up", 150)
    side = "Left"
    while s.frame + 100 < start + race_frames:
        s.hold(side, 15)
        s.wait(15)
        s.hold("Up", 30)
        s.wait(30)
        side = "Right" if side == "Left" else "Left"
    s.frame = max(s.frame, start + race_frames)
    s.key("Escape", wait=40)
    s.click(5, 5, wait=40)


def build_script(courses, passes, race_frames):
    """The input script for `passes` passes and the program frame at which each pass's
    inputs end."""
    s = Script()
    s.wait(4)  # the splash screen loads the catalogues in the first frame
    s.key("Return", wait=6)  # the player selection: the first player
    s.key("Down")  # main menu: Practice
    s.key("Return", wait=8)
    order = [(g, c) for g, (_, dirs) in enumerate(courses) for c in range(len(dirs))]
    default = [name for name, _ in courses].index("default") if any(
        name == "default" for name, _ in courses) else 0
    at = (default, 0)
    held = (0, 0, 0, 0)
    for _ in range(passes):
        for index, (g, c) in enumerate(order):
            choose_race(s, at, (g, c), held, conditions(index))
            held = conditions(index)
            at = (g, c)
            drive_race(s, race_frames)
    return s.text(), s.frame, len(order)


def vm_rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class RaceLog:
    """Follows the race log as the game writes it: counts the races begun and finished."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = ""
        self.started = 0
        self.finished = 0
        self.finished_this = False

    def poll(self):
        """Reads what was added; returns the number of races begun so far."""
        try:
            with open(self.path, encoding="utf-8") as f:
                f.seek(self.offset)
                chunk = f.read()
                self.offset = f.tell()
        except OSError:
            return self.started
        lines = (self.partial + chunk).split("\n")
        self.partial = lines.pop()
        for line in lines:
            fields = line.split(",")
            if len(fields) < 12 or not fields[0].isdigit():
                continue  # the header
            if fields[0] == "0":
                self.started += 1
                self.finished_this = False
            if fields[11] == "1" and not self.finished_this:
                self.finished_this = True
                self.finished += 1
        return self.started


def game_command(build, work, name, args):
    user = os.path.join(work, name)
    os.makedirs(user, exist_ok=True)
    with open(os.path.join(user, "options.txt"), "w"):
        pass
    return [os.path.join(build, "glissade"), "--data-dir", os.path.join(build, "data"),
            "--user-dir", user, "--script", os.path.join(work, "script.txt"),
            "--race-log", os.path.join(work, name + ".csv"), "--fixed-dt", str(FRAME_DT),
            "--seed", str(SEED), "--frame-stats", "--width", str(args.width),
            "--height", str(args.height)]


def game_environment():
    env = dict(os.environ)
    env.update(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")
    return env


def message_lines(work, name):
    try:
        with open(os.path.join(work, name, "messages"), encoding="utf-8") as f:
            return f.read().splitlines()
    except OSError:
        return None


def run_game(command, race_log, per_pass, deadline=None):
    """Runs the game; with a deadline it is stopped by SIGTERM then. Returns (exit status,
    output, race log, VmRSS in KiB at the start of each pass)."""
    out = tempfile.TemporaryFile(mode="w+")
    game = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT,
                            env=game_environment())
    log = RaceLog(race_log)
    rss = []
    while game.poll() is None:
        races = log.poll()
        while races > len(rss) * per_pass:
            sample = vm_rss_kib(game.pid)
            if sample is None:
                break
            rss.append(sample)
        if deadline is not None and time.monotonic() >= deadline:
            game.send_signal(signal.SIGTERM)
            break
        time.sleep(0.2)
    status = game.wait()
    log.poll()
    out.seek(0)
    return status, out.read(), log, rss


def stat_line(output):
    for line in output.splitlines():
        if line.startswith("frame-stats:"):
            return line
    return "frame-stats: none (the game printed no statistics)"


def report(args, courses, warm, soak, warm_lines, soak_lines, minutes_run):
    per_pass = sum(len(dirs) for _, dirs in courses)
    _, _, warm_log, _ = warm
    status, output, log, rss = soak
    print(f"soak: {minutes_run:.1f} min, {args.width}x{args.height}, fixed dt {FRAME_DT} s, "
          f"{per_pass} courses a pass in {len(courses)} groups, races cut at "
          f"{args.race_seconds} s")
    print(f"races: {log.started} run ({log.finished} finished), "
          f"{log.started / per_pass:.1f} passes; warm-up run: {warm_log.started} races "
          f"({warm_log.finished} finished)")
    print("VmRSS at each pass start (MiB): "
          + ", ".join(f"{k / 1024:.1f}" for k in rss))
    if len(rss) >= 3:
        growth = (rss[-1] - rss[1]) / rss[1] * 100
        print(f"VmRSS after warm-up {rss[1] / 1024:.1f} MiB, at the start of pass {len(rss)} "
              f"{rss[-1] / 1024:.1f} MiB: growth {growth:+.2f} %")
    else:
        print("VmRSS growth: needs three pass starts; run longer")
    print(stat_line(output))
    ok = status == 0 and log.started > per_pass and warm_log.started == per_pass
    if warm_lines is None or soak_lines is None:
        print("message log: missing (the game did not save it)")
        return False
    extra = soak_lines[len(warm_lines):]
    races_after = log.started - warm_log.started
    if soak_lines[:len(warm_lines)] != warm_lines:
        print("message log: the soak's first lines differ from the warm-up run's")
        ok = False
    rate = len(extra) / races_after if races_after > 0 else float("nan")
    print(f"message log: {len(warm_lines)} lines after the warm-up pass, {len(soak_lines)} at "
          f"the end: {rate:.2f} lines per race over {races_after} races after warm-up")
    counts = {}
    for line in extra:
        counts[line] = counts.get(line, 0) + 1
    for line, n in sorted(counts.items(), key=lambda item: -item[1])[:10]:
        print(f"  {n:5d} x {line}")
    if status != 0:
        print(f"the soak run ended with status {status}:\n{output[-2000:]}")
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--minutes", type=float, default=30, help="length of the soak run")
    parser.add_argument("--build", default="build", help="build folder (glissade, data/)")
    parser.add_argument("--width", type=int, default=640)
    parser.add_argument("--height", type=int, default=360)
    parser.add_argument("--race-seconds", type=float, default=25,
                        help="racing time after which a race is given up")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()
    game = os.path.join(args.build, "glissade")
    data = os.path.join(args.build, "data")
    if not os.access(game, os.X_OK) or not os.path.isdir(os.path.join(data, "courses")):
        sys.exit(f"no game or data folder in {args.build} (build glissade and glissade-data)")

    courses = shipped_courses(data)
    per_pass = sum(len(dirs) for _, dirs in courses)
    race_frames = int(args.race_seconds / FRAME_DT)
    work = tempfile.mkdtemp(prefix="glissade-soak-")

    # The warm-up: one pass, then quit on the practice screen.
    one_pass, pass_end, _ = build_script(courses, 1, race_frames)
    with open(os.path.join(work, "script.txt"), "w") as f:
        f.write(one_pass + f"{pass_end + 10} quit\n")
    print(f"warm-up run: one pass of {per_pass} races ...", flush=True)
    warm = run_game(game_command(args.build, work, "warm", args), os.path.join(work, "warm.csv"),
                    per_pass)
    if warm[0] != 0:
        sys.exit(f"the warm-up run ended with status {warm[0]}:\n{warm[1][-2000:]}")

    # The soak: enough passes for the time at any frame rate up to 300 fps.
    passes = max(3, math.ceil(args.minutes * 60 * 300 / pass_end))
    script, end, _ = build_script(courses, passes, race_frames)
    with open(os.path.join(work, "script.txt"), "w") as f:
        f.write(script + f"{end + 10} quit\n")
    print(f"soak run: {args.minutes} min ...", flush=True)
    begun = time.monotonic()
    soak = run_game(game_command(args.build, work, "soak", args), os.path.join(work, "soak.csv"),
                    per_pass, begun + args.minutes * 60)
    minutes_run = (time.monotonic() - begun) / 60

    ok = report(args, courses, warm, soak, message_lines(work, "warm"),
                message_lines(work, "soak"), minutes_run)
    if args.keep:
        print(f"work folder: {work}")
    else:
        subprocess.run(["rm", "-rf", work], check=False)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
