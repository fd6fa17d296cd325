#!/usr/bin/env bash
# Builds test programs with a sanitiser, optimised, into a build folder of their own.
#   tools/build-sanitized.sh <address|thread> <build folder> <target>...
# Only the targets named are built. A first run compiles the framework once; ccache keeps later
# runs short, also in another checkout.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitizer="$1"
build="$root/$2"
shift 2
flags="-fsanitize=$sanitizer -fno-omit-frame-pointer"

# The line tables name the folder they were built in, which would keep a build in another checkout
# from taking the compiler's output from the cache. Reports name files relative to the checkout.
export CCACHE_NOHASHDIR=1

mkdir -p "$build"
# Line tables are all a report needs (-g1), and they compile much faster than full debug data.
bash "$root/tools/configure.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizer" > "$build/configure.log"
cmake --build "$build" -j"$(nproc)" --target "$@"
