#!/usr/bin/env bash
# Installs every package that the build, the tests and the application need; with --app
# only those of the build and the application (the run command). Safe to run repeatedly.
set -euo pipefail

packages=(
    cmake
    g++
    ninja-build
    ccache
    pkg-config
    zlib1g-dev
    juce-modules-source
    libtinyxml2-dev
    libssl-dev
    libcurl4-gnutls-dev
    libjack-jackd2-dev
    fonts-noto-cjk
    fonts-ipaexfont-gothic
    fonts-dejavu-core
)

# The tests' own: the test framework, the virtual displays and window managers the
# application tests run under, their X tools, the JACK server and the loopback servers.
test_packages=(
    libgtest-dev
    libgmock-dev
    jackd2
    xvfb
    xauth
    matchbox-window-manager
    openbox
    xdotool
    imagemagick
    python3
)

if [ "${1:-}" != "--app" ]; then
    packages+=("${test_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
