#include "support/TemporaryHome.h"

#include <cstdlib>

#include <unistd.h>

TemporaryHome::TemporaryHome()
    // Named after the process: test processes started side by side would otherwise both find the
    // same name unused before either had made the folder, and share it.
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("kolvar-home-" + juce::String (getpid()) + "-", "", false)),
      previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
{
    folder.createDirectory();
    ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
}

TemporaryHome::~TemporaryHome()
{
    ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    folder.deleteRecursively();
}

juce::File TemporaryHome::current() { return juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {})); }
