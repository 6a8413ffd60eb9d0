#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer + UndefinedBehaviorSanitizer and runs them,
# then the tests of the threaded code under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh
bash scripts/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLINKET_SANITIZE=ON \
      -DPLINKET_BENCHMARKS=OFF >/dev/null
cmake --build build-asan
cd build-asan
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --output-on-failure --timeout 600 -j2 -L unit "$@"

# The threaded code's tests once more under ThreadSanitizer (a small build of their own).
cd ..
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLINKET_TSAN=ON \
      -DPLINKET_BENCHMARKS=OFF >/dev/null
cmake --build build-tsan --target test_threads_tsan
cd build-tsan
ctest --output-on-failure --timeout 600 -L tsan
