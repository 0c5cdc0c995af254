#!/usr/bin/env bash
# Pictures of every menu screen at 1280 x 720 for docs/screenshots/, taken from one scripted
# run of the game built in BUILD (default: build), so they always show the game as it is.
#   scripts/menu_screenshots.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out=docs/screenshots
user="$(mktemp -d)"
trap 'rm -rf "$user"' EXIT
mkdir -p "$out"

# Frame numbers: the splash is frame 0 and hands over to the player selection at frame 1.
cat > "$user/script.txt" <<'SCRIPT'
0 move 700 330
5 press Tab
6 release Tab
6 press Tab
7 release Tab
7 press Tab
8 release Tab
9 press Return
10 release Return
15 text Ann
22 press Escape
23 release Escape
24 press Return
25 release Return
30 press Down
31 release Down
32 press Return
33 release Return
35 move 585 340
42 press Escape
43 release Escape
44 press Down
45 release Down
46 press Down
47 release Down
48 press Return
49 release Return
54 press Escape
55 release Escape
56 press Up
57 release Up
58 press Up
59 release Up
60 press Return
61 release Return
260 press Escape
261 release Escape
262 press Tab
263 release Tab
263 press Tab
264 release Tab
264 press Tab
265 release Tab
265 press Tab
266 release Tab
266 press Tab
267 release Tab
268 press Return
269 release Return
272 press Space
273 release Space
276 press Escape
277 release Escape
SCRIPT

SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" "$build/glissade" \
  --data-dir "$build/data" --user-dir "$user" --width 1280 --height 720 \
  --fixed-dt 0.05 --seed 3 --script "$user/script.txt" \
  --screenshot "0:$out/splash.png" --screenshot "4:$out/player_selection.png" \
  --screenshot "20:$out/new_player.png" --screenshot "28:$out/main_menu.png" \
  --screenshot "40:$out/practice.png" --screenshot "52:$out/configuration.png" \
  --screenshot "259:$out/credits.png" --screenshot "270:$out/help.png"
echo "menu screenshots written to $out"
