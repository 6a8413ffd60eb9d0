#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the editor need.
# desktop-file-utils checks the installed desktop entry, appstream the software-centre entry,
# man-db the manual page; dpkg-dev and file make the Debian package; librsvg2-bin (rsvg-convert)
# renders the application icon's PNG sizes (scripts/icon-pngs.sh).
# zlib1g-dev gives the CRC-32 that recovery files are checked with.
# libgit2-dev reads the index for the changes shown in the gutter; libeditorconfig-dev reads
# the .editorconfig files of opened files.
# xclip sets and reads the X selections in the windowed tests; stress-ng loads every core to
# check that the windowed tests pass on a busy machine (stress-ng --cpu 0 beside
# scripts/test.sh).
# Idempotent: when everything is present it only runs dpkg-query and returns.
# ripgrep is a test dependency: the find-in-files tests compare their results with rg's.
# With --bench it also installs the programs the benchmarks time as references (vim);
# the benchmarks skip those rows when they are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-droid-fallback
  libpcre2-dev libutf8proc-dev python3-dev libglib2.0-dev zlib1g-dev libgit2-dev libeditorconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xfonts-base xdotool x11-apps x11-utils x11-xserver-utils imagemagick zenity gdb xclip stress-ng
  desktop-file-utils librsvg2-bin appstream man-db file dpkg-dev ripgrep
  clang libclang-rt-14-dev
  weston libgl1-mesa-dri libegl-mesa0 libgles2 dbus-daemon python3-gi libglib2.0-bin
  nlohmann-json3-dev clangd python3-pylsp python3-pyflakes python3-pycodestyle python3-autopep8
)
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(vim)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
