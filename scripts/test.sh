#!/usr/bin/env bash
# Installs the dependencies, builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them with ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELT_TEST_BUILD_DIR:-$root/build-tests}"

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELT_SANITIZE=ON \
    -DVELT_BUILD_TESTS=ON
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# GUI tests need a display; give every test a virtual one.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
