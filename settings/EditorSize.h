#pragma once

#include <juce_core/juce_core.h>

/** The editor's window size in pixels, shared by every editor of the process.
    The base size is 1324 x 194; the chosen UI size scales it. */
struct EditorSize
{
    static constexpr int baseWidth = 1324;
    static constexpr int baseHeight = 194;
    static constexpr float minimumScale = 0.5f;
    static constexpr float maximumScale = 4.0f;

    int width = baseWidth;
    int height = baseHeight;

    /** The size for a "WindowResolution" text such as "150%"; the base size when the text
        has no "%" after its first character or gives a size outside 50 % to 400 %. */
    static EditorSize fromResolution (const juce::String& resolution);
};

/** The process-wide size record. The first call reads "WindowResolution" from the settings
    store (safe against concurrent first calls); later calls and writes belong to the message thread. */
EditorSize& getEditorSize();
