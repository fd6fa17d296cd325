#!/usr/bin/env bash
# Installs, builds, and runs every test with CTest under a virtual X display, then the sanitizer
# runs (tools/asan, tools/tsan). Prints how long each stage took, then one line:
# "N passed, N skipped, N failed", where every CTest test counts once and so does each sanitizer run
# (and a failed setup or build). A test skips itself when this machine lacks what it needs; CTest
# lists it as skipped, and it counts neither as passed nor as failed.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
log="$root/build/ctest-output.log"
times=()
passed=0
skipped=0
failed=0

# Runs one stage, noting how long it took; returns the stage's status.
stage()
{
    local name="$1" start=$SECONDS status=0
    shift
    echo "test: $name"
    "$@" || status=$?
    times+=("$(printf '  %-16s %5d s%s' "$name" $((SECONDS - start)) "$([ "$status" -eq 0 ] || echo ', failed')")")
    return "$status"
}

# A stage that counts as one test of its own.
check()
{
    if stage "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
    fi
}

# The tests wait for events, not for time, and keep to their own ports and files: they may run side
# by side. They share one X server, which must not reset whenever one of them leaves it: a reset
# drops the window-manager atoms that another one has just created (tests/support/WindowManagerAtoms.cpp).
run_ctest()
{
    (cd "$root/build" &&
        xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure --timeout 600 -j "$(nproc)") 2>&1 |
        tee "$log"
}

# Adds CTest's own counts; a run without its summary line counts as one failure. CTest counts a
# skipped test among those that passed, and lists it under "did not run" with "(Skipped)".
count_ctest()
{
    local summary total failures skips
    summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" 2>/dev/null | tail -1)"

    if [ -z "$summary" ]; then
        echo "test: CTest printed no summary" >&2
        failed=$((failed + 1))
        return
    fi

    total="$(sed -E 's/.* out of ([0-9]+).*/\1/' <<< "$summary")"
    failures="$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<< "$summary")"
    skips="$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log")"
    passed=$((passed + total - failures - skips))
    skipped=$((skipped + skips))
    failed=$((failed + failures))
}

if stage "setup" bash "$root/tools/setup-debian.sh" && stage "build" bash "$root/tools/build.sh"; then
    stage "CTest" run_ctest
    count_ctest
    check "AddressSanitizer" bash "$root/tools/asan/run-asan-tests.sh"
    check "ThreadSanitizer" bash "$root/tools/tsan/run-thread-tests.sh"
else
    failed=$((failed + 1))
fi

echo "test: time of each stage"
printf '%s\n' "${times[@]}"
printf '  %-16s %5d s\n' "all" "$SECONDS"
echo "$passed passed, $skipped skipped, $failed failed"
[ "$failed" -eq 0 ]
