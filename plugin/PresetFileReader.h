#pragma once

#include "plugin/FileStamp.h"

#include <juce_core/juce_core.h>

#include <string>

/** Reads one preset file, on any thread but the audio thread, so that nothing a file holds can
    crash or hang the reader or the library's XML parser: the file is opened without waiting (a
    pipe or a device is refused, not read), a file larger than any preset is not read, and the
    text is checked (see XmlTextCheck). Only text that passed is handed on, and only such text
    may be given to the parser. */
class PresetFileReader
{
public:
    static constexpr size_t maximumSize = 1024 * 1024;

    struct Result
    {
        /** The file's text, safe to parse; empty when the file was skipped. */
        juce::String text;

        /** Why the file was skipped, for the log; empty when it was read. */
        juce::String problem;

        /** The file as it was when it was read. */
        FileStamp stamp;
    };

    static Result readFile (const juce::File& file);

    /** The preset held in these bytes, as if they had been read from a file. */
    static Result readBytes (const void* data, size_t size);

private:
    static Result readOpenFile (int fd);
    static Result readText (const std::string& bytes);
    static Result skipped (const juce::String& problem);
};
