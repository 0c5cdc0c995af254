#!/usr/bin/env bash
# Runs the loaders' libFuzzer targets (tests/fuzz) for a given time each and prints, per
# target, the executions, executions per second and findings.
#   tools/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default: 60 seconds, every target)
# Builds in build-fuzz with clang, AddressSanitizer and UndefinedBehaviorSanitizer. Each
# target starts from its saved inputs (tests/fuzz/corpus/<target>) and the matching files of
# the built data folder; what it learns is kept in build-fuzz/fuzz-work/<target>, and each
# input that finds a fault is written to build-fuzz/fuzz-findings/<target>/. A finding is
# mended, then copied into tests/fuzz/corpus/<target>/ so that every build replays it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
all=(list options picture course items shape keyframes font sound players translations events
  highscores replay)
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")
build="${GLISSADE_FUZZ_BUILD:-$here/build-fuzz}"

# Seeds come from the data folder of the normal build (./test.sh makes it); without one,
# the fuzz build makes its own, more slowly (its content tool is sanitized too).
data="${GLISSADE_SEED_DATA:-$here/build/data}"
extra=()
[ -d "$data" ] || { data="$build/data"; extra=(glissade-data); }

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLISSADE_FUZZ=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" \
  --target "${extra[@]}" "${targets[@]/#/glissade-fuzz-}" >/dev/null

# The shipped files each target reads, as extra seeds.
seed_files() {
  case "$1" in
    list) find "$data" -name '*.lst' -size -64k -o -name '*.dim' ;;
    picture) find "$data" -name '*.png' -size -64k ;;
    items) find "$data/courses" -name items.lst ;;
    shape) find "$data/char" -name shape.lst ;;
    keyframes) find "$data/char" -name start.lst -o -name finish.lst -o -name wonrace.lst \
      -o -name lostrace.lst ;;
    font) find "$data/fonts" -name '*.ttf' ;;
    sound) find "$data/sounds" "$data/music" -size -256k \( -name '*.wav' -o -name '*.ogg' \) ;;
    translations) find "$data/translations" -name '*.lst' ;;
    events) find "$data/courses" -name events.lst ;;
  esac
}

printf '%-13s %8s %12s %10s %9s\n' target seconds executions "exec/s" findings
for t in "${targets[@]}"; do
  work="$build/fuzz-work/$t" seeds="$build/fuzz-seeds/$t" findings="$build/fuzz-findings/$t"
  mkdir -p "$work" "$seeds" "$findings"
  { seed_files "$t" 2>/dev/null || true; } | while read -r f; do cp "$f" "$seeds/$(echo "${f#"$data"/}" | tr / _)"; done
  log="$build/fuzz-$t.log"
  # Leaks found inside the GL driver are not ours: the same suppressions as the tests.
  LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" \
    "$build/glissade-fuzz-$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$here/tests/fuzz/corpus/$t" \
    "$seeds" >"$log" 2>&1 || true
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  found=$(find "$findings" -type f | wc -l)
  printf '%-13s %8s %12s %10s %9s\n' "$t" "$seconds" "${runs:-?}" "${speed:-?}" "$found"
done
