#!/usr/bin/env bash
# Copies the built plug-in bundles to where hosts look for a user's plug-ins: the VST3 bundle to
# ~/.vst3, the LV2 bundle to ~/.lv2. A copy installed before is replaced. Hosts find the plug-in at
# their next scan.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
artefacts="$root/build/KolvarControl_artefacts/Release"

# bundle, folder, name in the folder (a VST3 bundle keeps its name: it must match its library's)
bundles=(
    "$artefacts/VST3/Kolvar Control.vst3" "$HOME/.vst3" "Kolvar Control.vst3"
    "$artefacts/LV2/Kolvar Control.lv2" "$HOME/.lv2" "KolvarControl.lv2"
)

for ((i = 0; i < ${#bundles[@]}; i += 3)); do
    if [ ! -d "${bundles[i]}" ]; then
        echo "install-plugins: ${bundles[i]} is missing: build first (bash tools/setup-debian.sh, then bash tools/build.sh)" >&2
        exit 1
    fi
done

for ((i = 0; i < ${#bundles[@]}; i += 3)); do
    target="${bundles[i + 1]}/${bundles[i + 2]}"
    mkdir -p "${bundles[i + 1]}"
    rm -rf "$target"
    cp -r "${bundles[i]}" "$target"
    echo "install-plugins: installed $target"
done
