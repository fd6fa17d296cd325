#!/usr/bin/env bash
# Fuzzes the hub frame decoder (parseFrames) with libFuzzer for a given time.
#   tools/fuzz/run-fuzzer.sh [SECONDS]     (default 60)
# Needs Debian's clang and libclang-rt-14-dev (tools/setup-debian.sh installs them). Builds into
# build-fuzz/, keeps the inputs it finds in build-fuzz/corpus and writes any crashing input to
# build-fuzz/crash-*. Copy inputs worth keeping into tools/fuzz/corpus: CTest replays that folder.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build-fuzz"
fuzzer="$build/parse-frames-fuzzer"

if ! command -v clang++ > /dev/null; then
    echo "run-fuzzer: clang++ not found; run tools/setup-debian.sh" >&2
    exit 1
fi

mkdir -p "$build/corpus"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "$root/tools/fuzz/ParseFramesFuzzer.cpp" "$root/hub/FrameParser.cpp" \
    "$root/hub/FrameReassembler.cpp" -o "$fuzzer"

"$fuzzer" -max_total_time="$seconds" -max_len=2048 -print_final_stats=1 -artifact_prefix="$build/" \
    "$build/corpus" "$root/tools/fuzz/corpus"
