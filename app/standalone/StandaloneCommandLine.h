#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** What the standalone app does with its command line before it opens its window:

        "Kolvar Control" --help
        "Kolvar Control" --recall-sheet PRESET.pvf OUT.png
        "Kolvar Control" [--select-hardware NAME]

    "--help" prints the options and "--recall-sheet" writes a recall sheet
    (RecallSheetCommandLine), neither with a window or a display; anything else opens the window,
    which needs a display: without one, the app says so and ends. Message thread. */
class StandaloneCommandLine
{
public:
    static constexpr const char* selectHardwareOption = "--select-hardware";

    /** The exit code when the window was asked for and there is no display. */
    static constexpr int noDisplay = 4;

    /** Does what the arguments ask for that needs no window, writing to the standard output and
        error streams, and returns the exit code; nothing when the app is to open its window. */
    static std::optional<int> runWithoutWindow (const juce::StringArray& arguments);

    static juce::String getHelpText();

private:
    StandaloneCommandLine() = delete;
};
