#!/usr/bin/env bash
# The checks CI runs after ./test.sh (which builds build/ and runs every test once):
#  1. every test program of build/ again, its tests in a shuffled order, twice over, so that
#     a test that leans on state left by another fails. Suites named "...Run" start the real
#     game in a child process, and the content tool's determinism test runs the whole tool:
#     they share no state with the tests beside them, so shuffling them repeats the normal
#     run at twice its cost and they are left out;
#  2. the loaders' tests, the saved fuzz inputs and the unit tests of the game's logic once
#     more in build-asan, built with AddressSanitizer (leak checks on, tests/lsan.supp for the
#     GL driver's own leaks) and UndefinedBehaviorSanitizer; any report fails the program.
# What only repeats the normal run more slowly stays out of step 2: the scripted runs of
# the real game (states, platform, app), the content tool's determinism test, and the
# drawing libraries' tests (render, gui, effects, scene), which spend their time in llvmpipe.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
passed=0 failed=0 logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

run() {  # name, program and arguments
  local name="$1" log="$logs/$(basename "$2").log"
  shift
  local start=$SECONDS
  if "$@" >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "ok      $name ($((SECONDS - start)) s)"
  else
    failed=$((failed + 1))
    echo "FAILED  $name ($((SECONDS - start)) s)"
    tail -n 60 "$log"
  fi
}

for program in "$here"/build/glissade_*_tests; do
  run "shuffled $(basename "$program")" "$program" --gtest_shuffle --gtest_repeat=2 \
    --gtest_brief=1 --gtest_filter='-*Run.*:ContentTool.*'
done

# The loaders meet untrusted bytes: their own tests, and every saved fuzz input through the
# loaders of the world, character, game, audio and race (replays) libraries; then the unit
# tests of world, character, game and audio. The race's own tests stay out: run whole, their
# many GL contexts leave the leak checker's thread scan a damaged TLS table at exit (it
# crashes, "Tracer caught signal 11"), while every suite of them passes on its own.
sanitized=(glissade_math_tests glissade_data_tests glissade_fuzz_tests glissade_world_tests
  glissade_character_tests glissade_game_tests glissade_audio_tests)
asan="$here/build-asan"
# The data folder is the one ./test.sh wrote: the content tool writes the same bytes in
# every build, and built sanitized it would take minutes to write them again. -O1 with line
# tables only is the usual level for checked builds: the reports keep their file and line,
# and the build takes a third less time than at -O2 with full debugging information.
cmake -S "$here" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLISSADE_SANITIZE=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DGLISSADE_DATA_FROM="$here/build/data" >/dev/null &&
  cmake --build "$asan" --parallel "$(nproc)" --target "${sanitized[@]}" >/dev/null ||
  { echo "FAILED  the sanitized build"; exit 1; }
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for program in "${sanitized[@]}"; do
  run "sanitized $program" "$asan/$program" --gtest_brief=1
done

echo "checked: $passed passed, $failed failed"
((failed == 0))
