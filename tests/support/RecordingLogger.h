#pragma once

#include <juce_core/juce_core.h>

/** Keeps every line written to juce::Logger while it exists. */
struct RecordingLogger : public juce::Logger
{
    RecordingLogger() { juce::Logger::setCurrentLogger (this); }
    ~RecordingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override { lines.add (message); }

    juce::StringArray lines;
};
