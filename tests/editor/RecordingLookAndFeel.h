#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Remembers every message box the application opens ("title: message [button]"), and leaves it
    open. Set it as the default look and feel for the span of a test. */
struct RecordingLookAndFeel : public juce::LookAndFeel_V4
{
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override
    {
        boxes.add (title + ": " + message + " [" + button1 + "]");
        return juce::LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons,
                                                        associatedComponent);
    }

    juce::StringArray boxes;
};
