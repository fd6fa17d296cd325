#!/usr/bin/env bash
# Fuzzes one of the readers of data from outside with libFuzzer for a given time:
#   tools/fuzz/run-fuzzer.sh [SECONDS] [TARGET]     (default 60 s, parse-frames)
# TARGET is parse-frames (the hub frame decoder), preset-file (the preset reader) or
# state-blob (the reader of the state blob a host hands back).
# Needs Debian's clang and libclang-rt-14-dev (tools/setup-debian.sh installs them). Builds into
# build-fuzz/ (the framework's modules once, for the two readers that use them), keeps the inputs
# it finds in build-fuzz/TARGET-corpus, writes any crashing input to build-fuzz/TARGET-crash-* and
# ends with libFuzzer's figures (stat::number_of_executed_units: the executions). Copy inputs
# worth keeping into the target's corpus folder in tools/fuzz: CTest replays those folders.
set -euo pipefail

seconds="${1:-60}"
target="${2:-parse-frames}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build-fuzz"
modules="${JUCE_MODULES_DIR:-/usr/share/juce/modules}"

if ! command -v clang++ > /dev/null; then
    echo "run-fuzzer: clang++ not found; run tools/setup-debian.sh" >&2
    exit 1
fi

juce_flags=(-DJUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 -DJUCE_STANDALONE_APPLICATION=1 -DJUCE_USE_CURL=0
    -DJUCE_WEB_BROWSER=0 -I"$modules")

# The framework's modules, instrumented for coverage and addresses; compiled once.
juce_objects()
{
    mkdir -p "$build/juce"

    for module in juce_core juce_events juce_data_structures; do
        if [ ! -f "$build/juce/$module.o" ]; then
            clang++ -std=c++17 -g -O1 -fsanitize=fuzzer-no-link,address "${juce_flags[@]}" \
                -c "$modules/$module/$module.cpp" -o "$build/juce/$module.o"
        fi

        echo "$build/juce/$module.o"
    done
}

case "$target" in
    parse-frames)
        corpus="$root/tools/fuzz/corpus"
        sources=("$root/tools/fuzz/ParseFramesFuzzer.cpp" "$root/hub/FrameParser.cpp" "$root/hub/FrameReassembler.cpp")
        libraries=()
        max_len=2048
        ;;
    preset-file)
        corpus="$root/tools/fuzz/preset-file-corpus"
        sources=("$root/tools/fuzz/PresetFileFuzzer.cpp" "$root/presets/PresetXmlReader.cpp")
        libraries=(-lexpat -lz -ldl -lpthread)
        max_len=16384
        ;;
    state-blob)
        corpus="$root/tools/fuzz/state-blob-corpus"
        sources=("$root/tools/fuzz/StateBlobFuzzer.cpp" "$root/plugin/StateBlobReader.cpp"
            "$root/plugin/SettingsSlotsField.cpp" "$root/plugin/ValueTreeStreamCheck.cpp")
        libraries=(-lz -ldl -lpthread)
        max_len=4096
        ;;
    *)
        echo "run-fuzzer: unknown target '$target' (parse-frames, preset-file or state-blob)" >&2
        exit 1
        ;;
esac

mkdir -p "$build/$target-corpus"
fuzzer="$build/$target-fuzzer"
objects=()

if [ "${#libraries[@]}" -gt 0 ]; then
    mapfile -t objects < <(juce_objects)
fi

clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    "${juce_flags[@]}" -I"$root" "${sources[@]}" "${objects[@]}" "${libraries[@]}" -o "$fuzzer"

# An input that takes more than 10 s is reported as a hang.
"$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/$target-" \
    "$build/$target-corpus" "$corpus"
