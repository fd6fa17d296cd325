#!/usr/bin/env bash
# Installs, builds the standalone app and the hub simulator (nothing else), then starts the hub simulator with three virtual Kolvar units and opens
# the Kolvar Control standalone app connected to it. The hub's console stays in this
# terminal: type 'help' for its commands, e.g. 'set 1 21 200' moves the threshold of
# Kolvar-001 as if turned on the hardware; 'quit' stops the hub and closes the app.
# Without a display, the app runs on a virtual one, picks Kolvar-001 itself, two knobs are turned
# from the hub's console, and a screenshot of its window is written instead.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

start=$SECONDS
bash "$root/tools/setup-debian.sh"
setup_time=$((SECONDS - start))
start=$SECONDS
bash "$root/tools/build.sh" KolvarControl_Standalone kolvar-hub
build_time=$((SECONDS - start))

# Printed at the end, once the app has closed.
report_times()
{
    echo "run: setup took $setup_time s, build $build_time s"
}

artefacts="$root/build/KolvarControl_artefacts/Release"
app="$artefacts/Standalone/Kolvar Control"
hub="$root/build/tools/kolvar-hub/kolvar-hub"

if [ -n "${DISPLAY:-}" ]; then
    "$app" &
    app_pid=$!
    trap 'kill "$app_pid" 2>/dev/null || true; report_times' EXIT
    echo "run: Kolvar Control is open; pick a unit in its hardware selector."
    "$hub" --units 3
    exit 0
fi

screenshot="$root/build/kolvar-control-screenshot.png"
echo "run: no display found (DISPLAY is not set), so the app runs on a virtual display, picks"
echo "run: Kolvar-001, the hub turns two of its knobs, and a screenshot goes to $screenshot"
trap report_times EXIT
xvfb-run -a -s "-screen 0 1600x600x24" bash "$root/tools/run-headless.sh" "$hub" "$app" "$screenshot"
