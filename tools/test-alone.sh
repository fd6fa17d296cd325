#!/usr/bin/env bash
# Runs every CTest test alone, each on a fresh virtual display of its own (a new Xvfb that no other
# program uses and that has never held a window), as every test must pass: alone, in any order.
# Prints a line for each test that fails, with its log, and at the end how many passed and failed.
# Builds nothing: run tools/build.sh first.
#   tools/test-alone.sh [regular expression naming the tests, as ctest -R takes it]
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
logs="$build/test-alone"
regex="${1:-.}"
passed=0
failed=0

mkdir -p "$logs"
mapfile -t tests < <(cd "$build" && ctest -N -R "$regex" | sed -n 's/^ *Test *#[0-9]*: //p')

for test in "${tests[@]}"; do
    # The name as a regular expression that matches it alone.
    exact="^$(printf '%s' "$test" | sed 's/[][\.*^$+?(){}|/]/\\&/g')\$"
    log="$logs/$(printf '%s' "$test" | tr -c 'A-Za-z0-9._-' '_').log"

    if (cd "$build" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest -R "$exact" --output-on-failure --timeout 600) \
        >"$log" 2>&1 && grep -q "100% tests passed" "$log"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "failed alone: $test (log: $log)"
    fi
done

echo "${#tests[@]} tests, each alone on a fresh display: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
