#!/usr/bin/env bash
# Runs lv2_validate on the built bundle and fails on any error that our own data causes.
#
# JUCE's Turtle generator puts the same few schema errors into every bundle it makes; they are
# listed below by what they say and are not ours to fix:
#   - doap:maintainer and doap:release on the plug-in (their domain is doap:Project);
#   - lv2:portProperty (enumeration, toggled) on parameters, whose domain is lv2:Port;
#   - ui:noUserResize given as extension data and opts:interface as a feature of the UI;
#   - the program property of the wrapper's preset, which has no label and no definition.
set -euo pipefail

bundle="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# lv2_validate splits its arguments on spaces, and JUCE names the bundle after the product.
cp -r "$bundle" "$work/KolvarControl.lv2"
cd "$work"
lv2_validate KolvarControl.lv2/*.ttl > report.txt 2>&1 || true

awk '
    /^(error|warning|warn):/ { if (block != "") print block; block = $0; next }
    /^(Found|Loading|Skipping)/ { if (block != "") print block; block = ""; next }
    block != "" { block = block " " $0 }
    END { if (block != "") print block }
' report.txt > findings.txt

known='Subject not in domain <http://usefulinc.com/ns/doap#Project>.*doap#(maintainer|release)'
known+='|Subject not in domain <http://lv2plug.in/ns/lv2core#Port>.*:param_[0-9]+ .*lv2core#portProperty'
known+='|Object not in range <http://lv2plug.in/ns/lv2core#ExtensionData>.*ui#noUserResize'
known+='|Object not in range <http://lv2plug.in/ns/lv2core#Feature>.*options#interface'
known+='|Property <[^>]*:Program> has no label'
known+='|Use of undefined property .*:Program '

ours="$(grep -Ev "$known" findings.txt || true)"
grep -E 'Found [0-9]+ errors' report.txt || true

if [ -n "$ours" ]; then
    echo "lv2_validate reports errors of our own:"
    echo "$ours"
    exit 1
fi

echo "lv2_validate: only the known errors of JUCE's Turtle generator ($(wc -l < findings.txt) findings)"
