#!/usr/bin/env bash
# Installs, builds, and runs every test under a virtual X display, then the editor's
# stress test under AddressSanitizer.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/tools/build.sh"

# Tests that talk to a hub on the fixed port must not overlap: run them one at a time.
status=0
(cd "$root/build" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --timeout 600) || status=$?

echo "test: editor stress test under AddressSanitizer"
bash "$root/tools/asan/run-editor-stress.sh" || status=$?

if [ "$status" -ne 0 ]; then
    echo "test: FAILED" >&2
else
    echo "test: all passed"
fi
exit "$status"
