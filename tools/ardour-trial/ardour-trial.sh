#!/usr/bin/env bash
# The unit's knobs turned while Ardour rolls, headless (ardour7-lua, Ardour's dummy backend): a
# session with one track holding the built Kolvar Control (VST3) that holds a unit of a hub
# simulator of its own (on 127.0.0.5, a free port), its lanes of the threshold, the makeup gain and
# the listen switch in MODE; while the transport rolls, the hub ramps the threshold, steps the
# makeup gain and flips the switch. Prints what Ardour recorded, and keeps the hub's trace and
# Ardour's output in the work folder it names. Everything lives in a temporary HOME.
#
# Headless Ardour has no UI thread and offers a plug-in no run loop, so the moves reach it as values
# only: nothing is recorded, and in Latch or Touch the lane plays over them (the hub's trace shows
# the unit sent back to the lane's value). In Ardour with its windows, open the instance's window
# once, and the same moves are recorded.
#
#   tools/ardour-trial/ardour-trial.sh [audio|musical] [latch|touch|write|play]
# Needs Debian's ardour, and the VST3 bundle and the hub simulator built (tools/build.sh
# KolvarControl_VST3 kolvar-hub).
set -euo pipefail

domain=${1:-musical} mode=${2:-latch}
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$here/../../build"
bundle="$build/KolvarControl_artefacts/Release/VST3/Kolvar Control.vst3"
work=$(mktemp -d /tmp/kolvar-ardour-trial.XXXXXX)
export HOME="$work/home"
mkdir -p "$HOME/.vst3" "$HOME/.config/Plovent Pro Audio"
cp -r "$bundle" "$HOME/.vst3/"
# Ardour lists a VST3 plug-in that its scanner indexed after Ardour's first start.
ardour7-lua /dev/null > "$work/first-start.log" 2>&1
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f -q "$HOME/.vst3/Kolvar Control.vst3"

mkfifo "$work/hub-commands"
"$build/tools/kolvar-hub/kolvar-hub" --bind 127.0.0.5 --port 0 --units 1 --meter-hz 0 --trace --exit-on-eof \
    < "$work/hub-commands" > "$work/hub.log" 2>&1 &
hub=$!
exec 4> "$work/hub-commands"
trap 'exec 4>&-; wait $hub 2>/dev/null || true' EXIT

for _ in $(seq 100); do grep -q listening "$work/hub.log" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on 127.0.0.5 port \([0-9]*\);.*/\1/p' "$work/hub.log")
cat > "$HOME/.config/Plovent Pro Audio/Kolvar Control.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="MasterIpAddress" val="127.0.0.5:$port"/>
</PROPERTIES>
XML

ardour7-lua "$here/make-session.lua" "$work/session" "$domain" > "$work/make.log" 2>&1
python3 "$here/name-unit-in-session.py" "$work/session/s.ardour" Kolvar-001
ardour7-lua "$here/roll-session.lua" "$work/session" "$mode" 8 > "$work/ardour.log" 2>&1 &
ardour=$!

for _ in $(seq 300); do grep -q ROLLING "$work/ardour.log" && break; sleep 0.1; done
for value in $(seq 100 4 180); do echo "set 1 21 $value" >&4; sleep 0.03; done
sleep 1
for value in 3 6 9; do echo "set 1 18 $value" >&4; sleep 0.3; done
sleep 1
echo "set 1 3 1" >&4

status=0
wait $ardour || status=$?
grep "^parameter" "$work/ardour.log" || true
echo "Ardour ended with $status; the plug-in sent the unit the lane's threshold (127) $(grep -c '<- CTRL 21=127' "$work/hub.log" || true) times, the full set after its claim included"
echo "hub trace and Ardour's output: $work"
exit $status
