#!/usr/bin/env bash
# Installs, builds, and opens the Kolvar Control standalone app.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/tools/build.sh"

app="$root/build/KolvarControl_artefacts/Release/Standalone/Kolvar Control"

if [ -z "${DISPLAY:-}" ]; then
    echo "run: no display found (DISPLAY is not set). Run this command from a desktop session." >&2
    exit 1
fi

exec "$app"
