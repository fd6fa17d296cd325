#pragma once

#include <juce_core/juce_core.h>

/** The folder that holds the user's ".pvf" preset files, built fresh on every call:
    the documents folder, then "Plovent Pro Audio", then "Kolvar Control". */
juce::File getPresetFolder();

/** Creates the preset folder, with any missing parents, when nothing exists there yet. */
void ensurePresetFolderExists();
