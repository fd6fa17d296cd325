#!/usr/bin/env bash
# Installs, builds, and runs every test under a virtual X display.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/tools/build.sh"

cd "$root/build"
# Tests that talk to a hub on the fixed port must not overlap: run them one at a time.
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --timeout 600
