#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Makes the tree of a preset out of its XML text with expat, which reads the text as it streams
    by, without calling itself per level and without expanding entities of its own: each element
    becomes a tree of its name with its attributes as string properties, a child of the element
    around it. Character data, comments and processing instructions are left out (a tree holds
    none). Which characters make a name is XML's own rule, the same in every locale; the encoding
    is the one the text declares, or the one its byte order mark shows.

    The text is refused whole, never in part, when it is larger than any preset, is not
    well-formed XML, declares a document type, nests elements deeper than any preset, or holds a
    name that a preset written by the plug-in (in UTF-8) could not hold.

    Any thread but the audio thread: it allocates. */
class PresetXmlReader
{
public:
    static constexpr size_t maximumSize = 1024 * 1024;

    /** A preset is two levels deep; anything near this is damaged data. */
    static constexpr int maximumDepth = 16;

    struct Result
    {
        /** The root element's tree; invalid when the text was refused. */
        juce::ValueTree tree;

        /** Why the text was refused, for the log; empty when it was read. */
        juce::String problem;
    };

    static Result read (const void* data, size_t size);

    /** Why read would refuse the text, or empty when it would read it. Builds no tree from a text
        in UTF-8, so that a folder of presets is looked through quickly. */
    static juce::String check (const void* data, size_t size);

private:
    class Builder;

    static Result parse (const void* data, size_t size, bool buildTree);

    /** The tree read from a text in another encoding than UTF-8, or a refusal when the tree, written
        as a preset file in UTF-8, would not read again as the same tree. */
    static Result checkedAsUtf8 (Result read);
};
