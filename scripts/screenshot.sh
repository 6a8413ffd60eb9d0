#!/usr/bin/env bash
# Takes the README's screenshot (docs/screenshot.png): the built editor on one of the
# repository's own source files, in a window of its own X server (Xvfb), with fresh
# settings. Run from anywhere after building; commit the picture it writes.
#
#     bash scripts/screenshot.sh [source-file] [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
file=${1:-search/FuzzyMatch.cpp}
output=${2:-docs/screenshot.png}
editor=build/codeplinket
[[ -x $editor ]] || { echo "$editor is missing: build it first (bash scripts/run.sh builds it)" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/install-deps.sh installs it" >&2; exit 1; }
done

world=$(mktemp -d)
xvfb_pid=
editor_pid=
finish() {
  [[ -n $editor_pid ]] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$world"
}
trap finish EXIT

# Xvfb picks a free display and prints its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$world/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $world/display ]] && break; sleep 0.1; done
[[ -s $world/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$world/display")"

mkdir -m 0700 "$world/config" "$world/runtime"
XDG_CONFIG_HOME="$world/config" XDG_RUNTIME_DIR="$world/runtime" SDL_VIDEODRIVER=x11 \
  "$editor" --new-instance "$file" 2>"$world/editor.log" &
editor_pid=$!

window=
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --name '^Code Plinket' 2>/dev/null | head -n1 || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { echo "no editor window; its standard error:" >&2; cat "$world/editor.log" >&2; exit 1; }

# F8 hides the output window, as a user wanting room for the text does.
xdotool windowfocus --sync "$window" key F8

# The window is ready when two pictures a moment apart are the same (the file loaded,
# highlighted and drawn).
previous=
for _ in $(seq 50); do
  sleep 0.3
  import -window "$window" "$world/shot.png"
  sum=$(md5sum <"$world/shot.png")
  [[ $sum == "$previous" ]] && break
  previous=$sum
done
mkdir -p "$(dirname "$output")"
cp "$world/shot.png" "$output"
echo "wrote $output"
