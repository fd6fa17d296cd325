#!/usr/bin/env bash
# Builds one test executable with a sanitiser, optimised, into its own build folder, and runs it
# under a virtual X display; the sanitiser's options come from the caller's environment.
#   tools/run-sanitized-test.sh <address|thread> <build folder> <target> <executable in the build folder>
# A first run compiles the framework once; ccache keeps later runs short.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitizer="$1"
build="$root/$2"
target="$3"
executable="$4"
flags="-fsanitize=$sanitizer -fno-omit-frame-pointer"

mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizer" > "$build/configure.log"
cmake --build "$build" -j"$(nproc)" --target "$target"

xvfb-run -a -s "-screen 0 1280x1024x24" "$build/$executable"
