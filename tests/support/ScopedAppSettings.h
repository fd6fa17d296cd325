#pragma once

#include <juce_core/juce_core.h>

/** The settings every instance shares (the settings file of the test's temporary home), stored
    again as they were when this object was made once it goes: a test that changes them leaves
    them as it found them for the tests after it in the same program. */
class ScopedAppSettings
{
public:
    ScopedAppSettings();
    ~ScopedAppSettings();

private:
    juce::StringPairArray saved;

    ScopedAppSettings (const ScopedAppSettings&) = delete;
    ScopedAppSettings& operator= (const ScopedAppSettings&) = delete;
};
