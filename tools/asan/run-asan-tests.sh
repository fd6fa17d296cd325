#!/usr/bin/env bash
# Runs under AddressSanitizer the tests where a memory fault would hide best: the editor's stress
# test (editors opened and closed while another thread notifies them: any notification that
# touches a closed editor fails the run) and the state and preset tests (the state reader walks
# bytes that a host hands in).
#   tools/asan/run-asan-tests.sh
# Builds only those two test programs, into build-asan/ (optimised, with the sanitiser), and runs
# them under a virtual X display. A first run compiles the framework once; ccache keeps later
# runs short.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build-asan"
flags="-fsanitize=address -fno-omit-frame-pointer"

# The line tables name the folder they were built in, which would keep a build in another checkout
# from taking the compiler's output from the cache. Reports name files relative to the checkout.
export CCACHE_NOHASHDIR=1

mkdir -p "$build"
# Line tables are all a report needs (-g1), and they compile much faster than full debug data.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" > "$build/configure.log"
cmake --build "$build" -j"$(nproc)" --target kolvar_editor_stress_tests kolvar_plugin_tests

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=0"
display=(xvfb-run -a -s "-screen 0 1280x1024x24")
status=0

"${display[@]}" "$build/tests/editor/kolvar_editor_stress_tests" || status=1
"${display[@]}" "$build/tests/plugin/kolvar_plugin_tests" \
    --gtest_filter='StateBlob.*:PresetHandlerTest.*:PresetNames.*' || status=1

exit "$status"
