#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (unit, integration and
# end-to-end tests of the real executable). Extra arguments go to ctest, e.g. -R Command.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
cd build
ctest --output-on-failure --timeout 300 -j2 "$@"
