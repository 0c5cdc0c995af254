#!/bin/sh
# Races every shipped course in the real game, 1280 x 720 at detail 4 with the HUD, and
# prints one line per course: the median frame rate, the 99th percentile's frame time over
# the median's, the time to the first frame, and the heap allocations of the steady racing
# frames (see `--frame-stats` in the README).
#
#   tools/race_frame_stats.sh BUILD_DIR [FRAMES] [OTHER_BUILD_DIR]
#
# Frames run in real time, as fast as the machine can draw them: the options file of a
# scratch user folder turns the frame limiter off (framerate 0), and the offscreen driver
# has no vsync. The other options that weigh on speed are a new player's. The script skips
# the intro, paddles off the start and weaves left and right down the course until FRAMES
# program frames (default 1500, some 20 s of racing) have run, then closes the window.
#
# With OTHER_BUILD_DIR, each course is raced by the other build's game right after this
# one's, on this build's data, and both lines are printed: the machine's speed drifts by
# 10 % and more from one minute to the next, so only figures taken side by side compare.
# Both then step 0.02 s a frame (`--fixed-dt`), so that both draw the same frames.
set -eu

usage="usage: tools/race_frame_stats.sh BUILD_DIR [FRAMES] [OTHER_BUILD_DIR]"
build=${1:?$usage}
frames=${2:-1500}
data="$build/data"
other=${3:-}
# The games to race, as the positional parameters.
if [ -n "$other" ]; then
  set -- "$build/glissade" "$other/glissade"
else
  set -- "$build/glissade"
fi
for game in "$@"; do
  [ -x "$game" ] || { echo "no game at $game (build the target glissade)" >&2; exit 2; }
done
[ -d "$data/courses" ] || { echo "no data folder at $data (build glissade-data)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/user"
printf '%s\n' "[detail_level] 4 [framerate] 0 [forward_clip_distance] 100 \
[backward_clip_distance] 20 [fov] 60 [tree_detail_distance] 30 [kovo_sphere_divisions] 15 \
[kovo_shadow_sphere_div] 5 [course_detail_level] 85 [use_papercut_font] 1" \
  >"$work/user/options.txt"

# Space skips the intro; Up paddles for the first three seconds; then a turn of 0.3 s
# every 1.5 s, alternating sides, with a paddle stroke between turns.
{
  echo "5 press Space"
  echo "6 release Space"
  echo "10 press Up"
  echo "190 release Up"
  f=200
  side=Left
  while [ $((f + 120)) -lt "$frames" ]; do
    echo "$f press $side"
    echo "$((f + 18)) release $side"
    echo "$((f + 40)) press Up"
    echo "$((f + 70)) release Up"
    if [ "$side" = Left ]; then side=Right; else side=Left; fi
    f=$((f + 90))
  done
  echo "$frames quit"
} >"$work/race.txt"

status=0
for list in "$data"/courses/*/courses.lst; do
  group=$(basename "$(dirname "$list")")
  for dir in $(sed -n 's/.*\[dir\] *\([^[ ]*\).*/\1/p' "$list"); do
    for game in "$@"; do
      label="$group/$dir"
      step=""
      if [ -n "$other" ]; then
        label="$label $(dirname "$game")"
        step="0.02"
      fi
      out=$(SDL_VIDEODRIVER=offscreen "$game" --data-dir "$data" --user-dir "$work/user" \
        --practice "$group/$dir" --width 1280 --height 720 --script "$work/race.txt" \
        ${step:+--fixed-dt "$step"} --frame-stats 2>&1) || status=1
      echo "$out" | awk -v course="$label" '
        /^frame-stats:/ { for (i = 2; i < NF; i += 2) s[$i] = $(i + 1); have = 1 }
        /^frame-allocations:/ { for (i = 2; i < NF; i += 2) a[$i] = $(i + 1) }
        END {
          if (!have || s["median_ms"] <= 0) { printf "%-22s no frame statistics\n", course; exit 1 }
          printf "%-22s median %5.1f fps  p99/median %4.2f  first_frame_ms %4.0f  " \
                 "steady_frames %d frames_with_allocations %d max_per_frame %d\n",
                 course, 1000 / s["median_ms"], s["p99_ms"] / s["median_ms"],
                 s["first_frame_ms"], a["steady_frames"], a["frames_with_allocations"],
                 a["max_per_frame"]
        }' || status=1
    done
  done
done
exit $status
