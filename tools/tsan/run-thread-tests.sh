#!/usr/bin/env bash
# Runs the thread tests (the lock-free send queue, editors opened while parameters change,
# presets saved while sessions restore or instances read the preset folder, A/B settings slots
# switched, copied and pasted while the host restores states, undoes and automates, instances destroyed
# while calls are posted to them, sixteen instances on one hub, the settings opened by many
# threads at once) and the checks that units end with their instances' values (states restored
# and full sets of values racing changes, and two seeds of the randomized check) under
# ThreadSanitizer: any data race or lock-order inversion it sees fails the run.
#   tools/tsan/run-thread-tests.sh
# Builds only those test programs (and the program one of them starts), into build-tsan/, and
# runs them under a virtual X display.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

bash "$root/tools/build-sanitized.sh" thread build-tsan kolvar_thread_tests kolvar_sync_tests

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/tsan/suppressions.txt"
xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build-tsan/tests/threads/kolvar_thread_tests"
# The randomized check keeps an editor open: it needs a display too.
KOLVAR_PROMISE_SEED=1,2 xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build-tsan/tests/sync/kolvar_sync_tests" \
    --gtest_filter='UnitPromise.*:RecallWhileLinked.*'
