/*
 * Locates the preset folder, creates it on demand, and decides by extension which file names are
 * presets.
 */
#include "presets/PresetFolder.h"

juce::File getPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Plovent Pro Audio")
        .getChildFile ("Kolvar Control");
}

void ensurePresetFolderExists()
{
    const auto folder = getPresetFolder();

    // Nothing is created when the path came back empty.
    if (folder.getFullPathName().isNotEmpty() && !folder.exists())
        folder.createDirectory();
}

bool isPresetFileName (const juce::String& fileName)
{
    // The length test refuses a bare ".pvf" with no name before it.
    return fileName.length() > juce::String (presetFileExtension).length() &&
           fileName.matchesWildcard (juce::String ("*") + presetFileExtension,
                                     !juce::File::areFileNamesCaseSensitive());
}
