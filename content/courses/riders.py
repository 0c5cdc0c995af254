"""Riders for the course checker: a course as the riders see it, and four ways to ride it
through glissade-sim.

World coordinates as the game's: x across the course, z negative downhill (metres); the
riders' headings are degrees off straight downhill, positive towards +x.

- hands-off: touches nothing;
- paddle-only: holds paddle the whole way and nothing else;
- steering: follows the route and the herring, steers round trees, brakes before a tight
  line it comes at too fast; it looks at the rider every tenth of a second;
- beginner: the same with a 0.3 s reaction (it acts on what it saw 0.3 s before) and a new
  decision only every 0.4 s.
"""
import bisect
import math
import os
import re
import subprocess
import tempfile

TREES = ("spruce", "fir", "shrub", "birch", "larch", "bare_tree", "snowy_bush", "boulder")
FPS = 60
HERRING_REACH = 1.2  # metres: a herring's half size and the reach of the pickup


def read_tags(line):
    return dict(re.findall(r"\[([^\]]+)\]([^\[]*)", line.strip()))


def read_list(path):
    with open(path, encoding="utf-8") as f:
        return [read_tags(line) for line in f if line.startswith("*")]


class Course:
    """A built course: its size, route, jumps, forks, herring (with their purpose) and trees."""

    def __init__(self, data_dir, key):
        self.key = key
        folder = os.path.join(data_dir, "courses", key)
        with open(os.path.join(folder, "course.dim"), encoding="utf-8") as f:
            dim = read_tags("*" + f.readline().lstrip("*"))
        self.width, self.length = float(dim["width"]), float(dim["length"])
        self.play_length = float(dim["play_length"])
        self.lanes = {}  # row z (even metres, negative) -> [(name, x, half)]
        self.jumps, self.forks, self.herring = [], [], []
        for t in read_list(os.path.join(folder, "route.lst")):
            if "lane" in t:
                z = int(round(float(t["z"])))
                self.lanes.setdefault(z, []).append((t["lane"], float(t["x"]), float(t["half"])))
            elif "jump" in t:
                self.jumps.append({"id": int(t["jump"]), "lip": float(t["lip"]),
                                   "land": float(t["land"])})
            elif "fork" in t:
                self.forks.append((float(t["from"]), float(t["to"])))
            elif "herring" in t:
                self.herring.append((float(t["x"]), float(t["z"]), t["tag"]))
        self.trees = []
        for t in read_list(os.path.join(folder, "items.lst")):
            if t.get("name") in TREES:
                x, z = self.width - float(t["x"]), float(t["z"]) - self.length
                self.trees.append((x, z, float(t.get("diam", 1)) * 0.5 + 0.6))
        self.trees.sort(key=lambda t: -t[1])
        self._tree_z = [-t[1] for t in self.trees]
        self.herring.sort(key=lambda h: -h[1])
        self._herring_z = [-h[1] for h in self.herring]

    def lanes_at(self, z):
        """The lanes [(name, x, half)] at world z (the nearest sample, every 2 m)."""
        row = int(round(z / 2.0)) * 2
        row = max(min(row, 0), -int(self.length) // 2 * 2)
        return self.lanes.get(row, [])

    def in_route(self, x, z):
        return any(abs(x - lx) <= half for _, lx, half in self.lanes_at(z))

    def trees_between(self, z_top, z_bottom):
        lo = bisect.bisect_left(self._tree_z, -z_top)
        hi = bisect.bisect_right(self._tree_z, -z_bottom)
        return self.trees[lo:hi]

    def herring_between(self, z_top, z_bottom):
        lo = bisect.bisect_left(self._herring_z, -z_top)
        hi = bisect.bisect_right(self._herring_z, -z_bottom)
        return [(i, self.herring[i]) for i in range(lo, hi)]


class Sim:
    """One race in glissade-sim --drive: hold controls for some frames, read the frames."""

    def __init__(self, sim, data_dir, key, wind=0, seed=1):
        self.errors = tempfile.TemporaryFile()  # what the simulator says, read if it fails
        self.proc = subprocess.Popen(
            [sim, "--data-dir", data_dir, "--course", key, "--drive", "--wind", str(wind),
             "--seed", str(seed)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.errors,
            text=True, bufsize=1)
        if not self.proc.stdout.readline():  # the log's header, or nothing when it failed
            self.proc.wait()
            self.errors.seek(0)
            raise RuntimeError(f"glissade-sim could not race {key} (exit {self.proc.returncode}): "
                               + self.errors.read().decode(errors="replace").strip())
        self.over = False

    def send(self, command):
        """Writes one command; False when the race had ended and the simulator had gone.
        The race can end on the last frame of a hold, and then the simulator's "over"
        is not read before the next command is written: a closed pipe is that end, unless
        the simulator failed."""
        try:
            self.proc.stdin.write(command + "\n")
            self.proc.stdin.flush()
            return True
        except BrokenPipeError:
            if self.proc.wait() != 0:
                self.errors.seek(0)
                raise RuntimeError(f"glissade-sim failed (exit {self.proc.returncode}): "
                                   + self.errors.read().decode(errors="replace").strip())
            self.over = True
            return False

    def hold(self, controls, frames):
        if not self.send(f"{frames} {controls}"):
            return []
        rows = []
        for _ in range(frames):
            line = self.proc.stdout.readline()
            if not line or line.startswith("over"):
                self.over = True
                break
            v = line.split(",")
            rows.append((float(v[1]), float(v[2]), float(v[3]), float(v[4]), float(v[5]),
                         float(v[6]), float(v[7]), float(v[8]), int(v[9]), v[10] == "1",
                         v[11] == "1"))
        if len(rows) < frames and not self.over:
            self.over = True
        return rows

    def place(self, x, z, vx, vz):
        assert self.send(f"place {x:.4f} {z:.4f} {vx:.4f} {vz:.4f}"), "the race ended before the place"
        assert self.proc.stdout.readline().strip() == "ok", "glissade-sim did not place the rider"

    def close(self):
        try:
            self.proc.stdin.close()
        except BrokenPipeError:  # the simulator had ended the race and gone
            pass
        self.proc.wait()
        self.errors.close()


# A frame of the race log: time, x, y, z, vx, vy, vz, speed, herring, airborne, finished
T, X, Y, Z, VX, VY, VZ, SPEED, HERRING, AIR, FINISHED = range(11)


def heading(vx, vz):
    """Degrees off straight downhill of a velocity."""
    return math.degrees(math.atan2(vx, max(-vz, 1e-6))) if vz < 0 else (90 if vx >= 0 else -90)


class Pilot:
    """The steering rider's choices: a point to make for and whether to paddle or brake."""

    def __init__(self, course, cap=None):
        self.course = course
        self.cap = cap  # m/s the rider brakes above; None: only before turns
        self.branch = {}  # fork index -> the lane it took

    def lane(self, z):
        lanes = self.course.lanes_at(z)
        if len(lanes) < 2:
            return lanes[0] if lanes else ("main", self.course.width / 2, 5)
        for i, (top, bottom) in enumerate(self.course.forks):
            if bottom <= z <= top:
                side = self.branch.setdefault(i, self.pick_branch(top, bottom))
                return next(l for l in lanes if l[0] == side)
        return lanes[0]

    def pick_branch(self, top, bottom):
        """The branch with more herring, as a rider who wants them all would take."""
        count = {"left": 0, "right": 0}
        for x, z, _ in self.course.herring:
            if bottom <= z <= top:
                lanes = self.course.lanes_at(z)
                near = min(lanes, key=lambda l: abs(x - l[1]))
                if near[0] in count:
                    count[near[0]] += 1
        return "left" if count["left"] >= count["right"] else "right"

    def target(self, s, taken):
        """The herring nearest to the point it looks at, when it can still reach it; else
        the middle of its lane there."""
        x, z, speed = s[X], s[Z], s[SPEED]
        ahead = max(12.0, speed * 1.2)
        _, lx, _ = self.lane(z - ahead)
        best, best_gap = None, 1e9
        for i, (hx, hz, _) in self.course.herring_between(z - 2.5, z - ahead * 2):
            if i in taken:
                continue
            _, cx, chalf = self.lane(hz)
            if abs(hx - cx) > chalf + 1.5 or abs(hx - x) / (z - hz) > 0.8:
                continue
            gap = abs((z - hz) - ahead)
            if gap < best_gap:
                best, best_gap = (hx, hz), gap
        tx, tz = best if best else (lx, z - ahead)
        return self.round_trees(x, z, tx, tz)

    def round_trees(self, x, z, tx, tz):
        for _ in range(3):
            hit = None
            for bx, bz, reach in self.course.trees_between(z - 1, tz + 1):
                dz = tz - z
                s = 0 if dz == 0 else min(max((bz - z) / dz, 0), 1)
                if abs(x + (tx - x) * s - bx) < reach + 0.6:
                    hit = (bx, bz, reach)
                    break
            if hit is None:
                break
            bx, bz, reach = hit
            _, cx, _ = self.lane(bz)
            side = 1 if cx >= bx else -1
            tx, tz = bx + side * (reach + 1.3), bz
        return tx, tz

    def controls(self, s, taken):
        tx, tz = self.target(s, taken)
        lead = 0.3
        px, pz = s[X] + s[VX] * lead, s[Z] + s[VZ] * lead
        want = math.degrees(math.atan2(tx - px, max(pz - tz, 1.0)))
        have = heading(s[VX], s[VZ])
        held = ""
        if not s[AIR]:
            if want - have > 3:
                held += "R"
            elif have - want > 3:
                held += "L"
            # Braking while steering turns the rider half as fast again.
            if s[SPEED] < min(15.5, (self.cap or 99) - 0.5) and abs(want - have) < 25:
                held += "P"
            elif s[SPEED] > 14 and (abs(want - have) > 12 or self.turn_ahead(s, have) > 14):
                held += "B"
            elif self.cap and s[SPEED] > self.cap:
                held += "B"
        return held or "-"

    def turn_ahead(self, s, have):
        """How far, in degrees, the route ahead turns away from the rider's heading."""
        worst = 0
        for k in (1.0, 1.6, 2.2):
            z0 = s[Z] - s[SPEED] * k
            _, x0, _ = self.lane(z0)
            _, x1, _ = self.lane(z0 - 6)
            worst = max(worst, abs(math.degrees(math.atan2(x1 - x0, 6)) - have))
        return worst


def track_herring(course, rows, taken, prev=None):
    """Adds to `taken` the herring the frames pass within reach of (on the ground)."""
    for r in rows:
        if prev is not None and not r[AIR]:
            for i, (hx, hz, _) in course.herring_between(max(prev[Z], r[Z]) + 2, min(prev[Z], r[Z]) - 2):
                if i in taken:
                    continue
                # nearest point of the frame's path to the herring, across and along
                dx, dz = r[X] - prev[X], r[Z] - prev[Z]
                n2 = dx * dx + dz * dz
                t = 0 if n2 == 0 else min(max(((hx - prev[X]) * dx + (hz - prev[Z]) * dz) / n2, 0), 1)
                if math.hypot(prev[X] + dx * t - hx, prev[Z] + dz * t - hz) <= HERRING_REACH:
                    taken.add(i)
        prev = r
    return prev


def ride(sim_bin, data_dir, course, style, limit_s=200, wind=0, seed=1, cap=None):
    """Rides the course in one style (in the wind of `seed`, the steering rider braking
    above `cap` m/s when given); the frames, the herring taken (by index) and whether the
    race reached its end."""
    sim = Sim(sim_bin, data_dir, course.key, wind, seed)
    frames, taken, prev = [], set(), None
    pilot = Pilot(course, cap)
    step, react = {"steering": (6, 0), "beginner": (24, 18)}.get(style, (60, 0))
    held = {"hands-off": "-", "paddle-only": "P"}.get(style)
    while not sim.over and len(frames) < limit_s * FPS:
        if held is None:
            seen = frames[-1 - react] if len(frames) > react else None
            controls = pilot.controls(seen, taken) if seen else "P"
        else:
            controls = held
        rows = sim.hold(controls, step)
        prev = track_herring(course, rows, taken, prev)
        frames += rows
        if rows and rows[-1][FINISHED]:
            break
    sim.close()
    return frames, taken, sim.over or bool(frames and frames[-1][FINISHED])


def ride_jump(sim_bin, data_dir, course, jump, speed):
    """The steering rider set down 25 m before a jump's lip at `speed` along the route:
    the herring of that jump it takes and its longest time in the air."""
    sim = Sim(sim_bin, data_dir, course.key)
    z0 = jump["lip"] + 25
    _, x0, _ = course.lanes_at(z0)[0]
    _, x1, _ = course.lanes_at(z0 - 4)[0]
    n = math.hypot(x1 - x0, 4)
    sim.place(x0, z0, speed * (x1 - x0) / n, -speed * 4 / n)
    pilot, taken, prev, frames = Pilot(course), set(), None, []
    while not sim.over and len(frames) < 12 * FPS:
        controls = pilot.controls(frames[-1], taken) if frames else "-"
        rows = sim.hold(controls, 6)
        prev = track_herring(course, rows, taken, prev)
        frames += rows
        if rows and rows[-1][Z] < jump["land"] - 40:
            break
    sim.close()
    mine = {i for i, h in enumerate(course.herring) if h[2] == f"jump{jump['id']}"}
    air, longest = 0, 0
    for r in frames:
        air = air + 1 if r[AIR] else 0
        longest = max(longest, air)
    return len(taken & mine), len(mine), longest / FPS
