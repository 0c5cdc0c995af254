#!/bin/sh
# The published benchmark: races every shipped course in the real game, 1280 x 720 with the
# HUD, spray and track marks, and prints one table, a row per course:
#
#   | course | median fps | frame ÷ layer | pair p99 ÷ median | p99 ÷ median | first frame ms | steady frames allocating |
#
# "frame ÷ layer" is the median race frame over the median frame of the reference layer (a
# full-window lit, fogged, textured quad, `--layer-frames`), both timed in the same game
# process, so that it compares across machines and minutes where frame rates do not.
# "pair p99 ÷ median" is the 99th percentile of the sums of two consecutive frames over
# their median (a renderer that alternates short and long frames stays smooth on pairs);
# "p99 ÷ median" the same for single frames. "steady frames allocating" counts the racing
# frames after the first second that made a heap allocation, of all such frames.
#
#   tools/race_frame_stats.sh [--software] [--snow N] [--wind N] [--course GROUP/DIR]...
#                             [--layer-frames N] BUILD_DIR [FRAMES] [OTHER_BUILD_DIR]
#
# The options are a new player's on a GPU (detail 4, sphere divisions 15, shadow 5, course
# detail 85, forward clip 100); --software takes those a first start chooses on a software
# rasteriser (3, 10, 3, 75, 75). --snow and --wind race in those conditions (default 0).
# --course races only the named courses (repeatable). Frames run as fast as the machine
# draws them: the options file of a scratch user folder turns the frame limiter off, and
# the offscreen driver has no vsync. The script skips the intro, paddles off the start and
# weaves left and right down the course until FRAMES program frames (default 1500, some
# 20 s of racing) have run, then closes the window; then the game times --layer-frames
# (default 300) frames of the reference layer.
#
# With OTHER_BUILD_DIR, each course is raced by the other build's game right after this
# one's, on this build's data, and both rows are printed: only figures taken side by side
# compare. Both then step 0.02 s a frame (`--fixed-dt`), so that both draw the same frames.
# A game too old to time the layer or pairs of frames shows "-" in those columns.
set -eu

usage="usage: tools/race_frame_stats.sh [--software] [--snow N] [--wind N] [--course GROUP/DIR]... [--layer-frames N] BUILD_DIR [FRAMES] [OTHER_BUILD_DIR]"
options="[detail_level] 4 [kovo_sphere_divisions] 15 [kovo_shadow_sphere_div] 5 \
[course_detail_level] 85 [forward_clip_distance] 100"
snow=0
wind=0
courses=""
layer=300
while [ $# -gt 0 ]; do
  case "$1" in
    --software)
      options="[detail_level] 3 [kovo_sphere_divisions] 10 [kovo_shadow_sphere_div] 3 \
[course_detail_level] 75 [forward_clip_distance] 75"
      shift ;;
    --snow) snow=${2:?$usage}; shift 2 ;;
    --wind) wind=${2:?$usage}; shift 2 ;;
    --course) courses="$courses ${2:?$usage}"; shift 2 ;;
    --layer-frames) layer=${2:?$usage}; shift 2 ;;
    --*) echo "$usage" >&2; exit 2 ;;
    *) break ;;
  esac
done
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
if [ -z "$courses" ]; then
  for list in "$data"/courses/*/courses.lst; do
    group=$(basename "$(dirname "$list")")
    for dir in $(sed -n 's/.*\[dir\] *\([^[ ]*\).*/\1/p' "$list"); do
      courses="$courses $group/$dir"
    done
  done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/user"
printf '%s\n' "$options [framerate] 0 [backward_clip_distance] 20 [fov] 60 \
[tree_detail_distance] 30 [use_papercut_font] 1" >"$work/user/options.txt"

# Space skips the intro; Up paddles for the first three seconds; then a turn of 0.3 s
# every 1.5 s, alternating sides, with a paddle stroke between turns; what comes after
# FRAMES is left out.
{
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
  } | awk -v last="$frames" '$1 < last'
  echo "$frames quit"
} >"$work/race.txt"

echo "| course | median fps | frame ÷ layer | pair p99 ÷ median | p99 ÷ median | first frame ms | steady frames allocating |"
echo "|---|---|---|---|---|---|---|"
status=0
for course in $courses; do
  for game in "$@"; do
    layerOption=""
    if "$game" --help 2>/dev/null | grep -q -- --layer-frames; then
      layerOption="--layer-frames $layer"
    fi
    label="$course"
    step=""
    if [ -n "$other" ]; then
      label="$label $(dirname "$game")"
      step="0.02"
    fi
    out=$(SDL_VIDEODRIVER=offscreen "$game" --data-dir "$data" --user-dir "$work/user" \
      --practice "$course" --snow "$snow" --wind "$wind" --width 1280 --height 720 \
      --script "$work/race.txt" ${step:+--fixed-dt "$step"} --frame-stats $layerOption \
      2>&1) && code=0 || code=$?
    echo "$out" | awk -v course="$label" -v code="$code" '
      function read(into) { for (i = 2; i < NF; i += 2) into[$i] = $(i + 1) }
      /^frame-stats:/ { read(s); have = 1 }
      /^frame-pairs:/ { read(p) }
      /^layer-stats:/ { read(l) }
      /^frame-allocations:/ { read(a) }
      function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
      END {
        if (code != 0 || !have || s["median_ms"] <= 0) {
          printf "| %s | not raced: the game ended with status %d | | | | | |\n", course, code
          exit 1
        }
        printf "| %s | %.1f | %s | %s | %.2f | %.0f | %d of %d |\n", course,
               1000 / s["median_ms"], ratio(s["median_ms"], l["median_ms"]),
               ratio(p["p99_ms"], p["median_ms"]), s["p99_ms"] / s["median_ms"],
               s["first_frame_ms"], a["frames_with_allocations"], a["steady_frames"]
      }' || status=1
  done
done
exit $status
