#!/usr/bin/env bash
# Copies the built LV2 bundle to ~/.lv2, where LV2 hosts look for plug-ins.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bundle="$root/build/KolvarControl_artefacts/Release/LV2/Kolvar Control.lv2"
target="$HOME/.lv2/KolvarControl.lv2"

if [ ! -d "$bundle" ]; then
    echo "install-lv2: build first (bash tools/build.sh)" >&2
    exit 1
fi

mkdir -p "$HOME/.lv2"
rm -rf "$target"
cp -r "$bundle" "$target"
echo "install-lv2: installed $target"
