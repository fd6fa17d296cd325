#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the run command need.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ninja-build ccache
    juce-modules-source libpoco-dev libexpat1-dev
    googletest libgtest-dev libgmock-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libpng-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libxcomposite-dev libxrender-dev libxtst-dev libgl-dev libglu1-mesa-dev
    fonts-dejavu-core fonts-liberation2 fonts-roboto-unhinted fonts-league-spartan
    lv2-dev liblilv-dev lilv-utils sordi jalv jackd2
    xvfb xauth x11-utils imagemagick optipng
    clang libclang-rt-14-dev
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
echo "jackd2 jackd/tweak_rt_limits boolean false" | "${sudo_cmd[@]}" debconf-set-selections 2>/dev/null || true
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
