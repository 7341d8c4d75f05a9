#!/usr/bin/env bash
# Checks the processor with pluginval at strictness 10, as a host would load it: builds the
# VST3 check build (VELT_VST3_CHECK, a test fixture that is never shipped) and pluginval from
# its source (PLUGINVAL_SOURCE, default ../shared/tools/pluginval beside the checkout), then
# validates the bundle under a virtual display with openbox, at every rate and block size.
# The log goes to <build>/pluginval.log; the exit code is pluginval's.
# Usage: scripts/check-vst3.sh [extra pluginval options]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELT_VST3_BUILD_DIR:-$root/build-vst3}"
source="${PLUGINVAL_SOURCE:-$root/../shared/tools/pluginval}"
pluginvalBuild="${PLUGINVAL_BUILD_DIR:-$build/pluginval}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELT_BUILD_TESTS=OFF -DVELT_VST3_CHECK=ON >/dev/null
cmake --build "$build" --target velt_vst3_check --parallel "${VELT_JOBS:-8}"

pluginval="$(find "$pluginvalBuild" -type f -name pluginval -perm -u+x 2>/dev/null | head -1 || true)"
if [ -z "$pluginval" ]; then
    mkdir -p "$pluginvalBuild"
    pluginval="$(bash "$source/build.sh" "$pluginvalBuild")"
fi

# The processor keeps its files in the user's folders: a throw-away home keeps them apart.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
log="$build/pluginval.log"

HOME="$home" xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    exec "$0" "$@"' "$pluginval" --validate "$build/VELT3.vst3" --strictness-level 10 \
    --sample-rates 44100,48000,96000,192000 --block-sizes 1,32,64,128,256,512,1024,4096 \
    --randomise --timeout-ms 600000 --output-dir "$build/pluginval-output" "$@" 2>&1 | tee "$log"
exit "${PIPESTATUS[0]}"
