#!/usr/bin/env bash
# Installs, builds, and runs every test under a virtual X display, then the editor's
# stress test under AddressSanitizer and the thread tests under ThreadSanitizer. Ends with one
# line: "N passed, N failed".
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/tools/build.sh"

log="$root/build/ctest-output.log"

# Tests that talk to a hub on the fixed port must not overlap: run them one at a time.
ctest_status=0
(cd "$root/build" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --timeout 600) 2>&1 \
    | tee "$log" || ctest_status=$?

asan_status=0
echo "test: editor stress test under AddressSanitizer"
bash "$root/tools/asan/run-editor-stress.sh" || asan_status=$?

tsan_status=0
echo "test: thread tests under ThreadSanitizer"
bash "$root/tools/tsan/run-thread-tests.sh" || tsan_status=$?

summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1 || true)"
total="$(sed -E 's/.* out of ([0-9]+).*/\1/' <<< "$summary")"
failed="$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<< "$summary")"

if [ -z "$summary" ]; then
    echo "test: CTest printed no summary" >&2
    exit 1
fi

[ "$asan_status" -eq 0 ] || failed=$((failed + 1))
[ "$tsan_status" -eq 0 ] || failed=$((failed + 1))
passed=$((total + 2 - failed))
echo "$passed passed, $failed failed"

if [ "$ctest_status" -ne 0 ] || [ "$asan_status" -ne 0 ] || [ "$tsan_status" -ne 0 ]; then
    exit 1
fi
