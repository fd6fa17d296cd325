#!/usr/bin/env bash
# Runs inside a virtual display: hub simulator, standalone app, then a screenshot.
set -euo pipefail

hub="$1"
app="$2"
screenshot="$3"

"$hub" --units 3 --no-console &
hub_pid=$!
"$app" &
app_pid=$!
trap 'kill "$app_pid" "$hub_pid" 2>/dev/null || true' EXIT

# Registration takes a few seconds after the app has found the hub.
sleep 8
import -window root "$screenshot"
echo "run: wrote $screenshot"
