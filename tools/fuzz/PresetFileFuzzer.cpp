// libFuzzer target for the preset reader: the input is the content of a preset file. The reader
// must stay inside the bytes (the sanitisers watch that), say why it refused a file it refuses
// (the same when it only checks the file), and give only trees no deeper than it allows
// (everything after it, the value trees and their destructors, calls itself once per level),
// which write themselves back as a preset file that it reads as the same tree.
//
// A broken rule aborts, which libFuzzer and the corpus replay report as a failure.

#include "FuzzTarget.h"
#include "presets/PresetXmlReader.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
void check (bool condition, const char* rule)
{
    if (!condition)
    {
        std::fprintf (stderr, "the preset reader broke a rule: %s\n", rule);
        std::abort();
    }
}

/** The deepest level of the tree, counted without calling itself. */
int depthOf (const juce::ValueTree& root)
{
    int deepest = 0;
    std::vector<std::pair<juce::ValueTree, int>> pending { { root, 1 } };

    while (!pending.empty())
    {
        auto [tree, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);

        for (const auto& child : tree)
            pending.emplace_back (child, depth + 1);
    }

    return deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // An exactly sized copy, so that the sanitiser sees any read past the end of the input.
    const std::vector<uint8_t> file (data, data + size);
    const auto result = PresetXmlReader::read (file.data(), file.size());

    check (result.tree.isValid() == result.problem.isEmpty(), "a file is either read or refused with a reason");
    check (PresetXmlReader::check (file.data(), file.size()) == result.problem,
           "a check refuses what a reading refuses, for the same reason");

    if (!result.tree.isValid())
        return 0;

    check (depthOf (result.tree) <= PresetXmlReader::maximumDepth, "no tree deeper than allowed is built");

    const auto written = result.tree.createXml()->toString();
    const auto reread = PresetXmlReader::read (written.toRawUTF8(), written.getNumBytesAsUTF8());
    check (reread.tree.isEquivalentTo (result.tree), "a tree read writes back as a file read as the same tree");
    return 0;
}
