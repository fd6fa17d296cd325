#!/usr/bin/env bash
# Builds into build/ (Release): the targets named, or everything (the plug-in in every format, the
# hub simulator, the tests, benchmarks, fuzzers and screenshot tools). Run tools/setup-debian.sh
# once before, for the Debian packages.
#   tools/build.sh [target...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
targets=()

for target in "$@"; do
    targets+=(--target "$target")
done

bash "$root/tools/configure.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" -j"$(nproc)" "${targets[@]}"
