#!/usr/bin/env bash
# Runs every CTest test alone, each on a fresh virtual display of its own (a new Xvfb that no other
# program uses and that has never held a window), as every test must pass: alone, in any order.
# With --programs, runs each test program whole instead, its tests in a random order
# (--gtest_shuffle; the seed is in the log), each program on a fresh display of its own.
# Prints a line for each test or program that fails, with its log, and at the end how many passed
# and failed. Builds nothing: run tools/build.sh first.
#   tools/test-alone.sh [--programs] [regular expression naming the tests or programs]
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
logs="$build/test-alone"
screen="-screen 0 1920x1080x24"
programs=false
passed=0
failed=0

if [ "${1:-}" = "--programs" ]; then
    programs=true
    shift
fi

regex="${1:-.}"
mkdir -p "$logs"

# Runs a command on a fresh display; its output goes to the log named.
run_alone()
{
    local name="$1" log="$logs/$(printf '%s' "$1" | tr -c 'A-Za-z0-9._-' '_').log"
    shift

    if (cd "$build" && xvfb-run -a -s "$screen" "$@") >"$log" 2>&1; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "failed alone: $name (log: $log)"
    fi
}

if $programs; then
    mapfile -t names < <(cd "$build" && find tests -name 'kolvar_*_tests' -type f -executable | sort | grep -E "$regex")

    for program in "${names[@]}"; do
        run_alone "$program" "$program" --gtest_shuffle
    done
else
    mapfile -t names < <(cd "$build" && ctest -N -R "$regex" | sed -n 's/^ *Test *#[0-9]*: //p')

    for test in "${names[@]}"; do
        # The name as a regular expression that matches it alone; a test that does not run fails.
        exact="^$(printf '%s' "$test" | sed 's/[][\.*^$+?(){}|/]/\\&/g')\$"
        run_alone "$test" ctest -R "$exact" --output-on-failure --timeout 600 --no-tests=error
    done
fi

echo "${#names[@]} $($programs && echo programs || echo tests), each alone on a fresh display: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
