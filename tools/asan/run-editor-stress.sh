#!/usr/bin/env bash
# Runs the editor stress test (editors opened and closed while another thread notifies them)
# under AddressSanitizer: any notification that touches a closed editor fails the run.
#   tools/asan/run-editor-stress.sh
# Builds only that test, into build-asan/ (optimised, with the sanitiser), and runs it under a
# virtual X display. A first run compiles the framework once; ccache keeps later runs short.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build-asan"
flags="-fsanitize=address -fno-omit-frame-pointer"

mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" > "$build/configure.log"
cmake --build "$build" -j"$(nproc)" --target kolvar_editor_stress_tests

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=0"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/editor/kolvar_editor_stress_tests"
