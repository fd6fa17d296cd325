#pragma once

#include "plugin/FileStamp.h"

#include <juce_data_structures/juce_data_structures.h>

/** Reads one preset file, on any thread but the audio thread, so that nothing a file holds can
    crash or hang the reader: the file is opened without waiting (a pipe or a device is refused,
    not read), no more of it is read than the largest preset and one byte, and its tree is made
    by PresetXmlReader, which refuses what no preset holds. The framework's own XML parser never
    reads a preset file. */
class PresetFileReader
{
public:
    struct Result
    {
        /** The preset's tree; invalid when the file was skipped. */
        juce::ValueTree tree;

        /** Why the file was skipped, for the log; empty when it was read. */
        juce::String problem;

        /** The file as it was when it was read. */
        FileStamp stamp;
    };

    static Result readFile (const juce::File& file);

private:
    static Result readOpenFile (int fd);
    static Result skipped (const juce::String& problem);
};
