#!/usr/bin/env bash
# Builds the libFuzzer targets under tests/fuzz with clang, in a build directory of their
# own (build-fuzz: the whole program compiled for coverage, with AddressSanitizer and
# UndefinedBehaviorSanitizer), and runs each for a few seconds on its seed inputs.
# Skipped, with a note, where there is no clang.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh
bash scripts/install-deps.sh
if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  echo "test-fuzz: no clang here, fuzz targets skipped"
  exit 0
fi
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
      -DPLINKET_FUZZ=ON -DPLINKET_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz --target fuzz_all
cd build-fuzz
ctest --output-on-failure -j2 -L fuzz "$@"
