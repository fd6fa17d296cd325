#!/usr/bin/env bash
# Runs under AddressSanitizer the tests where a memory fault would hide best: the editor's stress
# test (editors opened and closed while another thread notifies them: any notification that
# touches a closed editor fails the run), the state and preset tests (the state reader walks
# bytes that a host hands in, the preset reader files and folders from disk), and the thread tests
# of the stores every instance shares (the settings opened by many threads at once, the preset
# list read again while presets are saved).
#   tools/asan/run-asan-tests.sh
# Builds only those four test programs, into build-asan/, and runs them under a virtual X display.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build-asan"

bash "$root/tools/build-sanitized.sh" address build-asan kolvar_editor_stress_tests kolvar_plugin_tests \
    kolvar_presets_tests kolvar_thread_tests

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=0"
display=(xvfb-run -a -s "-screen 0 1280x1024x24")
status=0

"${display[@]}" "$build/tests/editor/kolvar_editor_stress_tests" || status=1
"${display[@]}" "$build/tests/plugin/kolvar_plugin_tests" --gtest_filter='StateBlob.*:DamagedInput.*' || status=1
"${display[@]}" "$build/tests/presets/kolvar_presets_tests" || status=1
"${display[@]}" "$build/tests/threads/kolvar_thread_tests" --gtest_filter='SettingsFirstUse.*:CrossThreadState.*' || status=1

exit "$status"
