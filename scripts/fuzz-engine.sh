#!/usr/bin/env bash
# Builds the engine's libFuzzer target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it for a bounded time (default 120 s).
# Usage: scripts/fuzz-engine.sh [seconds]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELT_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-120}"
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DVELT_BUILD_TESTS=OFF -DVELT_FUZZ=ON -DVELT_VECTOR_CLONES=OFF
cmake --build "$build" --target velt-core-fuzzer --parallel "${VELT_FUZZ_JOBS:-6}"

corpus="$build/corpus/velt-core"
mkdir -p "$corpus"

# The wave tables' cache file goes to a throw-away home.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" "$build/fuzz/velt-core-fuzzer" "$corpus" -max_total_time="$seconds" -max_len=4096 -len_control=20 \
    -timeout=10 -rss_limit_mb=4096 -artifact_prefix="$build/"
