#!/usr/bin/env bash
# Soak of the hub link, run by hand (not in CI): plug-in instances hold units while the hub
# program is killed and restarted after a random pause of up to 3 s, again and again, and values
# change on both sides. Prints the figures; fails unless every unit ends with its instance's
# values and nothing crashed.
#   tools/soak-hub-link.sh [FLAPS [INSTANCES [SEED]]]      (default 100 flaps, 4 instances)
set -euo pipefail

flaps="${1:-100}"
instances="${2:-4}"
seed="${3:-$RANDOM}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

if [ ! -f "$build/CMakeCache.txt" ]; then
    bash "$root/tools/configure.sh" "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
fi

cmake --build "$build" --target kolvar-hub kolvar-hub-soak -j2 > /dev/null

"$build/tools/benchmarks/kolvar-hub-soak" --hub "$build/tools/kolvar-hub/kolvar-hub" \
    --flaps "$flaps" --instances "$instances" --seed "$seed"
