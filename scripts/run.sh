#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it. Arguments go to the editor as
# they were given: a relative file name is found from the folder this was started in.
set -euo pipefail
repository="$(cd "$(dirname "$0")/.." && pwd)"
(
    cd "$repository"
    source scripts/build-env.sh
    bash scripts/install-deps.sh
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --target codeplinket
) >&2
exec "$repository/build/codeplinket" "$@"
