// libFuzzer target for the reader of the state blob a host hands back: the input is the blob.
// The reader must stay inside the bytes (the sanitisers watch that), read every field whatever
// the bytes before it held, the settings slots after the first four included, and give only trees
// no deeper than it allows, which write themselves back as a stream it accepts whole; slots it
// reads write back as the same bytes.
//
// A broken rule aborts, which libFuzzer and the corpus replay report as a failure.

#include "FuzzTarget.h"
#include "plugin/SettingsSlotsField.h"
#include "plugin/StateBlobReader.h"
#include "plugin/ValueTreeStreamCheck.h"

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
        std::fprintf (stderr, "the state blob reader broke a rule: %s\n", rule);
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
void checkTree (const juce::ValueTree& tree)
{
    if (!tree.isValid())
        return;

    check (depthOf (tree) <= ValueTreeStreamCheck::maximumDepth + 1, "no tree deeper than allowed is built");

    juce::MemoryOutputStream written;
    tree.writeToStream (written);
    const auto* bytes = static_cast<const uint8_t*> (written.getData());
    check (ValueTreeStreamCheck::measureTree (bytes, written.getDataSize()) == written.getDataSize(),
           "a tree read writes back as a stream that is accepted whole");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // An exactly sized copy, so that the sanitiser sees any read past the end of the input.
    const std::vector<uint8_t> blob (data, data + size);
    StateBlobReader reader (blob.data(), blob.size());

    const auto tree = reader.readValueTree();
    const auto unit = reader.readString();
    reader.readFlag();
    const auto preset = reader.readString();

    check (unit.size() + preset.size() <= size, "the strings come from the blob");
    check (unit.find ('\0') == std::string::npos && preset.find ('\0') == std::string::npos,
           "a string ends at its zero byte");

    checkTree (tree);

    if (const auto slots = SettingsSlotsField::read (reader))
    {
        check (slots->active == SettingsSlot::a || slots->active == SettingsSlot::b, "a slot is A or B");
        check (slots->otherTree.isValid(), "the other slot has a tree");
        checkTree (slots->otherTree);

        // Written again, the field reads back the same.
        juce::MemoryOutputStream rewritten;
        SettingsSlotsField::write (rewritten, *slots);
        StateBlobReader again (rewritten.getData(), rewritten.getDataSize());
        const auto reread = SettingsSlotsField::read (again);
        check (reread && reread->active == slots->active && reread->otherTree.isEquivalentTo (slots->otherTree) &&
                   reread->otherPresetName == slots->otherPresetName &&
                   reread->otherPresetModified == slots->otherPresetModified,
               "slots read write back as slots that read the same");
    }

    return 0;
}
