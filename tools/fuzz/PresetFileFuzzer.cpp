// libFuzzer target for the preset file reader: the input is the content of a preset file. The
// reader must stay inside the bytes (the sanitisers watch that), say why it skipped a file it
// skips, and hand on only text that the library's XML parser reads to an end, into a document no
// deeper than it allows: the parser and everything after it (value trees, the XML's own
// destructor) call themselves once per level.
//
// A broken rule aborts, which libFuzzer and the corpus replay report as a failure.

#include "plugin/PresetFileReader.h"
#include "plugin/XmlTextCheck.h"

#include <juce_data_structures/juce_data_structures.h>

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
        std::fprintf (stderr, "the preset file reader broke a rule: %s\n", rule);
        std::abort();
    }
}

/** The deepest level of the element, counted without calling itself. */
int depthOf (const juce::XmlElement& root)
{
    int deepest = 0;
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };

    while (!pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);

        for (auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
            pending.emplace_back (child, depth + 1);
    }

    return deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // An exactly sized copy, so that the sanitiser sees any read past the end of the input.
    const std::vector<uint8_t> file (data, data + size);
    const auto result = PresetFileReader::readBytes (file.data(), file.size());

    check (result.text.isEmpty() != result.problem.isEmpty(), "a file is either read or skipped with a reason");

    if (result.text.isEmpty())
        return 0;

    const auto xml = juce::parseXML (result.text);
    check (xml != nullptr, "text handed on parses");

    // Text elements count as a level of their own.
    check (depthOf (*xml) <= XmlTextCheck::maximumDepth + 1, "no document deeper than allowed is parsed");

    const auto tree = juce::ValueTree::fromXml (*xml);
    check (!tree.isValid() || tree.createXml() != nullptr, "a document read makes a tree that writes back");
    return 0;
}
