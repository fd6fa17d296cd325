#pragma once

#include "controls/Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's waiting overlay: darkens the panel below the top strip, turns a double-ring
    spinner and shows one line of status text centred on it. While visible it takes the clicks
    over its area, so the controls underneath cannot be used. */
class PvnLoadingDialog : public juce::Component, private juce::Timer
{
public:
    static constexpr int framePeriodMs = 41;

    PvnLoadingDialog();
    ~PvnLoadingDialog() override;

    /** Shows the overlay with the text and (re)starts the spinner. */
    void setStatusText (const juce::String& text);

    /** Hides the overlay and stops the spinner. */
    void hideOverlay();

    /** Draws the spinner from another picture set (see PanelArtwork). */
    void useArtworkSet (int setPercent);

    const juce::String& getStatusText() const noexcept { return statusText; }
    int getFrameIndex() const noexcept { return frameIndex; }
    int getLastFrameIndex() const noexcept { return lastFrameIndex; }

    void paint (juce::Graphics& g) override;

    /** One spinner step: repaints and moves on to the next frame. */
    void timerCallback() override;

private:
    juce::Point<float> getSpinnerCentre() const;
    juce::Rectangle<int> getSpinnerBounds() const;

    juce::String statusText;
    int frameIndex = 0;
    int lastFrameIndex = 0;
    bool isClosing = false;
    int artworkSet = 0;
    Filmstrip spinner; // its frames are held only while the overlay shows

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PvnLoadingDialog)
};
