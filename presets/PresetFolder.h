#pragma once

#include <juce_core/juce_core.h>

/** The extension of preset files. */
inline constexpr const char* presetFileExtension = ".pvf";

/** The folder that holds the user's ".pvf" preset files, built fresh on every call:
    the documents folder, then "Plovent Pro Audio", then "Kolvar Control". */
juce::File getPresetFolder();

/** Creates the preset folder, with any missing parents, when nothing exists there yet. */
void ensurePresetFolderExists();

/** Whether a file of this name is a preset file: it has the preset extension, with the file
    system's own regard to case, after a name of at least one character. */
bool isPresetFileName (const juce::String& fileName);
