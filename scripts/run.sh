#!/usr/bin/env bash
# Installs the dependencies, builds the Release configuration and runs the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELT_BUILD_DIR:-$root/build}"

bash "$root/scripts/install-deps.sh" --app

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELT_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"

if [ -n "${DISPLAY:-}" ]; then
    exec "$build/VELT3" "$@"
fi

echo "No display found: rendering the demo phrase instead of starting the application."
"$build/bench/velt-render" --demo --output "$build/velt-demo.wav"
