#!/usr/bin/env bash
# Runs inside a virtual display: the hub simulator with three units, the standalone app, which
# picks Kolvar-001 as soon as the hub lists it, two knobs turned from the hub's console as if on
# the hardware, then a screenshot of the app's window. Every step waits for what the hub traces
# (or for the window to show it), never for a fixed time.
set -euo pipefail

hub="$1"
app="$2"
screenshot="$3"
unit="Kolvar-001"
timeout=30

work="$(mktemp -d)"
hub_pid=""
app_pid=""

cleanup() {
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
    [ -z "$hub_pid" ] || kill "$hub_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "run: $1; the hub's trace:" >&2
    cat "$work/hub.log" >&2
    exit 1
}

# Waits until the hub's trace has a line matching the pattern.
wait_for_trace() {
    timeout "$timeout" grep -q -m1 -E -e "$1" <(tail --pid="$hub_pid" -n +1 -f "$work/hub.log") ||
        fail "no trace line like '$1'"
}

# The app's window, grabbed without the middle fifth, where the gain meter keeps moving.
grab_still_part() {
    import -window "$window" "$work/grab.png"
    local width
    width="$(identify -format '%w' "$work/grab.png")"
    convert "$work/grab.png" -region "$((width / 5))x10000+$((width * 2 / 5))+0" -fill black -colorize 100 "$1"
}

# Waits until two grabs in a row agree: the app has drawn everything the hub sent it.
wait_until_window_settles() {
    local deadline=$((SECONDS + timeout))
    grab_still_part "$work/previous.png"

    while [ "$SECONDS" -lt "$deadline" ]; do
        grab_still_part "$work/current.png"
        if compare -metric AE "$work/previous.png" "$work/current.png" null: 2>/dev/null; then
            return 0
        fi
        mv "$work/current.png" "$work/previous.png"
    done

    fail "the app's window did not settle"
}

mkfifo "$work/console"
"$hub" --units 3 --trace < "$work/console" > "$work/hub.log" 2>&1 &
hub_pid=$!
exec 3> "$work/console"
wait_for_trace "listening on"

"$app" --select-hardware "$unit" > "$work/app.log" 2>&1 &
app_pid=$!

# The app registers, the hub lists its units, the app picks the unit and sends all its controls.
wait_for_trace "-> HATG '$unit' 1"
wait_for_trace "<- CTRL 0="

# Threshold and makeup gain turned on the "hardware"; the app echoes each value it has taken.
echo "set 1 21 60" >&3
echo "set 1 18 8" >&3
wait_for_trace "<- (.* \| )?CTRL 21=60"
wait_for_trace "<- (.* \| )?CTRL 18=8"

window="$(xwininfo -root -tree | awk '/"Kolvar Control"/ { print $1; exit }')"
[ -n "$window" ] || fail "the app has no window"
wait_until_window_settles

import -window "$window" "$screenshot"
echo "run: wrote $screenshot"
echo "quit" >&3
