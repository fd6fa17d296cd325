#!/usr/bin/env bash
# Configures a build folder of this checkout with clang, and with Ninja when the folder is new
# (a folder made before keeps the generator it was made with).
#   tools/configure.sh <build folder> [cmake arguments...]
# Clang builds this code base in about 60 % of the time GCC takes: it reads the precompiled
# framework headers lazily, where GCC loads all 270 MB of them into every file it compiles.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
shift
generator=()

if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=(-G Ninja)
fi

cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "$@"
