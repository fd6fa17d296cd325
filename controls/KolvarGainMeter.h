#pragma once

#include "controls/PvnIdControl.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <vector>

/** The unit's gain meter: two mirrored arcs of twelve LEDs around the hard-bypass switch.
    A rising reading shows at once, a falling one over two paints. The LEDs glow blue while
    the expander switch is on and red otherwise. */
class KolvarGainMeter : public juce::Component, private juce::Timer, public PvnIdControl, private juce::AsyncUpdater
{
public:
    /** One LED of the left arc: the level that lights it and its top-left corner in a
        181 x 119 design space (the LED is 15 x 15 units, its centre 3 units in). */
    struct LedSpot
    {
        int threshold;
        float x;
        float y;
    };

    /** The expander switch is not owned and may be null; lit LEDs are red then. */
    explicit KolvarGainMeter (juce::AudioParameterBool* expanderMode);
    ~KolvarGainMeter() override;

    /** Draws the LEDs from another picture set (see PanelArtwork). Message thread. */
    void useArtworkSet (int setPercent);

    /** Shows a new reading. Called from any thread (the hub's receiving thread). */
    void setLevel (int level);

    int getControlValue() const override;
    int getControlId() const override;

    static const std::vector<LedSpot>& getLedSpots();

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    int advanceFall();
    void loadLedImages();

    juce::CriticalSection lock;
    const std::vector<LedSpot>& ledSpots;
    int displayedLevel = -100;
    int targetLevel = -100;
    int rampStepsLeft = 0;
    int rampStep = 0;
    const int releaseSteps = 2;
    std::atomic<int> lastLevel { 0 };
    const juce::uint8 id = 22;
    juce::AudioParameterBool* expanderMode;
    int artworkSet = 0;
    juce::Image unlit, litRed, litBlue; // decoded when first drawn
    std::atomic<bool> destroying { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvarGainMeter)
};
