#!/usr/bin/env bash
# Runs lv2_validate on the built bundle and fails on any error that our own data causes, and
# whenever the validator did not do its work: missing, crashed, or without its own summary line
# ("Found N errors among M files"), or with a count of errors other than the errors it listed.
#
# JUCE's Turtle generator puts the same few schema errors into every bundle it makes; they are
# listed below by what they say and are not ours to fix:
#   - doap:maintainer and doap:release on the plug-in (their domain is doap:Project);
#   - lv2:portProperty (enumeration, toggled) on parameters, whose domain is lv2:Port;
#   - ui:noUserResize given as extension data and opts:interface as a feature of the UI;
#   - the program property of the wrapper's preset, which has no label and no definition.
set -euo pipefail

bundle="$1"
validator="${LV2_VALIDATE:-lv2_validate}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if ! command -v "$validator" > /dev/null; then
    echo "validate-bundle: $validator not found (tools/setup-debian.sh installs lv2-dev and sordi)" >&2
    exit 1
fi

# lv2_validate splits its arguments on spaces, and JUCE names the bundle after the product.
cp -r "$bundle" "$work/KolvarControl.lv2"
cd "$work"
status=0
"$validator" KolvarControl.lv2/*.ttl > report.txt 2>&1 || status=$?

# It exits with 1 when it found errors; anything else but 0 means it did not finish.
if [ "$status" -gt 1 ]; then
    echo "validate-bundle: $validator ended with status $status:" >&2
    tail -20 report.txt >&2
    exit 1
fi

summary="$(grep -E '^Found [0-9]+ errors? among [0-9]+ files' report.txt | tail -1 || true)"
if [ -z "$summary" ]; then
    echo "validate-bundle: $validator printed no summary line:" >&2
    tail -20 report.txt >&2
    exit 1
fi

awk '
    /^(error|warning|warn):/ { if (block != "") print block; block = $0; next }
    /^(Found|Loading|Skipping)/ { if (block != "") print block; block = ""; next }
    block != "" { block = block " " $0 }
    END { if (block != "") print block }
' report.txt > findings.txt

counted="$(sed -E 's/^Found ([0-9]+) errors?.*/\1/' <<< "$summary")"
listed="$(grep -c '^error:' findings.txt || true)"
if [ "$counted" -ne "$listed" ]; then
    echo "validate-bundle: the summary counts $counted errors, the report lists $listed" >&2
    exit 1
fi

known='Subject not in domain <http://usefulinc.com/ns/doap#Project>.*doap#(maintainer|release)'
known+='|Subject not in domain <http://lv2plug.in/ns/lv2core#Port>.*:param_[0-9]+ .*lv2core#portProperty'
known+='|Object not in range <http://lv2plug.in/ns/lv2core#ExtensionData>.*ui#noUserResize'
known+='|Object not in range <http://lv2plug.in/ns/lv2core#Feature>.*options#interface'
known+='|Property <[^>]*:Program> has no label'
known+='|Use of undefined property .*:Program '

ours="$(grep -Ev "$known" findings.txt || true)"
echo "$summary"

if [ -n "$ours" ]; then
    echo "lv2_validate reports errors of our own:"
    echo "$ours"
    exit 1
fi

echo "lv2_validate: only the known errors of JUCE's Turtle generator ($listed findings)"
