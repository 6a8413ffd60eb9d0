#!/usr/bin/env bash
# Renders the application icon (data/icons/codeplinket.svg) into the PNG sizes the desktop's
# icon theme installs: data/icons/codeplinket-<size>.png. The PNGs are committed; run this
# again after changing the drawing. Needs rsvg-convert (package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 32 48 128; do
  rsvg-convert --width "$size" --height "$size" data/icons/codeplinket.svg -o "data/icons/codeplinket-$size.png"
done
