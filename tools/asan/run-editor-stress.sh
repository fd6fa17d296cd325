#!/usr/bin/env bash
# Runs the editor stress test (editors opened and closed while another thread notifies them)
# under AddressSanitizer: any notification that touches a closed editor fails the run.
#   tools/asan/run-editor-stress.sh
# Builds only that test, into build-asan/ (optimised, with the sanitiser), and runs it under a
# virtual X display. A first run compiles the framework once; ccache keeps later runs short.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=0"
bash "$root/tools/run-sanitized-test.sh" address build-asan kolvar_editor_stress_tests \
    tests/editor/kolvar_editor_stress_tests
