#!/usr/bin/env bash
# Installs every package that the build, the tests and the application need.
# Safe to run repeatedly.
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
    libgtest-dev
    libgmock-dev
    libssl-dev
    libcurl4-gnutls-dev
    libjack-jackd2-dev
    jackd2
    xvfb
    python3
    xauth
    matchbox-window-manager
    xdotool
    imagemagick
    fonts-noto-cjk
    fonts-ipaexfont-gothic
    fonts-dejavu-core
)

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
