#!/usr/bin/env bash
# Runs the thread tests (the lock-free send queue, editors opened while parameters change,
# presets saved while sessions restore, instances destroyed while calls are posted to them,
# sixteen instances on one hub) under ThreadSanitizer: any data race or lock-order inversion
# it sees fails the run.
#   tools/tsan/run-thread-tests.sh
# Builds only that test, into build-tsan/ (optimised, with the sanitiser), and runs it under a
# virtual X display. A first run compiles the framework once; ccache keeps later runs short.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/tsan/suppressions.txt"
bash "$root/tools/run-sanitized-test.sh" thread build-tsan kolvar_thread_tests tests/threads/kolvar_thread_tests
