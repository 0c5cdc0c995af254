#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh"
cd "$here/build"
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
ctest --output-on-failure --parallel "$(nproc)" "$@"
