#pragma once

#include "presets/FileStamp.h"

#include <juce_data_structures/juce_data_structures.h>

/** Reads one preset file, on any thread but the audio thread, so that nothing a file holds can
    crash or hang the reader: the file is opened without waiting (a pipe or a device is refused,
    not read), no more of it is read than the largest preset and one byte, and its content is
    checked by PresetXmlReader, which refuses what no preset holds; the preset's tree is made from
    the content when it is needed. The framework's own XML parser never reads a preset file. */
class PresetFileReader
{
public:
    struct Result
    {
        /** The file's content, which PresetXmlReader reads as a preset; empty when the file was
            skipped. */
        juce::MemoryBlock content;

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
