#!/usr/bin/env bash
# Soak of the randomized check of the unit promise, run by hand (not in CI): random seeds, one
# after another, for the minutes given. Each seed drives instances and a simulated hub through its
# own random sequence of events (see tests/sync/PromiseWorld.h). Prints every failing seed with its
# events, then how many seeds ran; fails when one failed. KOLVAR_PROMISE_SEED=<seed> with the
# test program reruns a seed.
#   tools/soak-unit-promise.sh [MINUTES]      (default 30)
set -uo pipefail

minutes="${1:-30}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
log="$build/soak-unit-promise.log"

if [ ! -f "$build/CMakeCache.txt" ]; then
    bash "$root/tools/configure.sh" "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
fi

cmake --build "$build" --target kolvar_sync_tests -j2 > /dev/null || exit 1

end=$((SECONDS + minutes * 60))
runs=0
failures=0
: > "$log"

while [ "$SECONDS" -lt "$end" ]; do
    seed=$(( (RANDOM << 15 | RANDOM) + 100 ))

    # The check keeps an editor open: each seed gets a virtual display of its own.
    if ! KOLVAR_PROMISE_SEED="$seed" xvfb-run -a -s "-screen 0 1920x1080x24" "$build/tests/sync/kolvar_sync_tests" \
        --gtest_filter='UnitPromise.*' >> "$log" 2>&1; then
        failures=$((failures + 1))
        echo "seed $seed failed (see $log)"
    fi

    runs=$((runs + 1))
done

echo "soak of the unit promise: $runs seeds in $minutes min, $failures failed"
[ "$failures" -eq 0 ]
