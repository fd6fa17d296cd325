#pragma once

#include <juce_core/juce_core.h>

/** The standalone app's headless mode, for scripts:

        "Kolvar Control" --recall-sheet PRESET.pvf OUT.png

    writes the recall sheet of a preset file (OUT.png and, beside it, OUT.txt) without opening a
    window, connecting to a hub or touching the app's settings. A file the preset bar would refuse
    to load, and a sheet that cannot be written, end with a message and a non-zero exit code.
    Message thread. */
class RecallSheetCommandLine
{
public:
    static constexpr const char* option = "--recall-sheet";

    enum ExitCode
    {
        written = 0,
        badArguments = 1,
        presetRefused = 2,
        notWritten = 3
    };

    static bool isRequested (const juce::StringArray& arguments) { return arguments.contains (option); }

    /** Writes the sheet; messages go to the standard output and error streams. */
    static ExitCode run (const juce::StringArray& arguments);

private:
    RecallSheetCommandLine() = delete;
};
