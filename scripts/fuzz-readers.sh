#!/usr/bin/env bash
# Builds the libFuzzer target of every reader of outside input with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (clang cannot build the AVX2 clones of the voice kernels, so
# they are left out), and runs each for a bounded time (default 300 s) from the
# committed corpus of crafted cases (tests/data/hostile). Findings are written to
# <build>/findings/<target>/; the summary line of each run is printed at the end. An input
# may take up to 120 s before it counts as a hang: a refused bank costs seconds under the
# sanitizers (the factory set is written, completed, written again and read back).
# Usage: scripts/fuzz-readers.sh [seconds per target] [target...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELT_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-300}"
shift || true
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

declare -A seeds=(
    [velt-program-file-fuzzer]=program-file
    [velt-host-state-fuzzer]=host-state
    [velt-bank-fuzzer]=bank
    [velt-settings-fuzzer]="processor-settings app-settings"
    [velt-wave-cache-fuzzer]=
)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(velt-program-file-fuzzer velt-host-state-fuzzer velt-bank-fuzzer velt-settings-fuzzer velt-wave-cache-fuzzer)
fi

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DVELT_BUILD_TESTS=OFF -DVELT_FUZZ=ON -DVELT_VECTOR_CLONES=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" --parallel "${VELT_FUZZ_JOBS:-6}"

summary=()
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"

    # The settings fuzzer's first byte picks the file: even for the processor's, odd for the application's.
    parity=0
    for folder in ${seeds[$target]}; do
        for seed in "$root/tests/data/hostile/$folder"/*; do
            if [ "$target" = velt-settings-fuzzer ]; then
                { printf "\\x$(printf %02x "$parity")"; cat "$seed"; } >"$corpus/$folder-$(basename "$seed")"
            else
                cp "$seed" "$corpus/"
            fi
        done
        parity=$((parity + 1))
    done

    log="$findings/run.log"
    status=0
    "$build/fuzz/$target" "$corpus" -max_total_time="$seconds" -max_len=200000 -timeout=120 -rss_limit_mb=4096 \
        -close_fd_mask=1 -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
    last="$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$log" | tail -1 || true)"
    found="$(find "$findings" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'timeout-*' -o -maxdepth 1 -name 'oom-*' -o -maxdepth 1 -name 'leak-*' | wc -l)"
    summary+=("$target: exit $status, $found findings, ${seconds} s; $last")
done

printf '%s\n' "${summary[@]}"
