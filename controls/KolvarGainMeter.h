#pragma once

#include "controls/PvnIdControl.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

/** The unit's gain meter: two mirrored arcs of twelve LEDs around the hard-bypass switch.
    A rising reading shows at once, a falling one in two steps (halfway, then the reading). The
    LEDs glow blue while the expander switch is on and red otherwise.

    It costs nothing while nothing changes: a reading that lights or darkens no LED wakes nothing
    and repaints nothing, a change repaints only the LEDs that change, and the timer runs only
    while a fall is being drawn. */
class KolvarGainMeter : public juce::Component, public PvnIdControl, private juce::Timer, private juce::AsyncUpdater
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

    /** The time between the two steps of a fall: a frame of a 60 Hz display. */
    static constexpr int fallStepMs = 16;

    /** The expander switch is not owned and may be null; lit LEDs are red then. */
    explicit KolvarGainMeter (juce::AudioParameterBool* expanderMode);
    ~KolvarGainMeter() override;

    /** Draws the LEDs from another picture set (see PanelArtwork). Message thread. */
    void useArtworkSet (int setPercent);

    /** Shows a new reading. Called from any thread (the hub's receiving thread); on the message
        thread a rise shows, or a fall takes its first step, before it returns. */
    void setLevel (int level);

    /** Whether a fall is being drawn, the only time the meter's timer runs. Message thread. */
    bool isFalling() const noexcept { return isTimerRunning(); }

    int getControlValue() const override;
    int getControlId() const override;

    static const std::vector<LedSpot>& getLedSpots();

    /** The number of LED pairs a level lights: those whose threshold it reaches. */
    static int countLitPairs (int level) noexcept;

    void paint (juce::Graphics& g) override;

private:
    struct Step
    {
        int level;
        bool falling;
    };

    void timerCallback() override;
    void handleAsyncUpdate() override;
    void step();
    Step advanceFall();
    void show (int pairs);
    void repaintPairs (int first, int end);
    juce::Rectangle<float> getLedBounds (const LedSpot& spot, bool mirrored) const;
    void loadLedImages();

    juce::CriticalSection lock;
    const std::vector<LedSpot>& ledSpots;
    int displayedLevel = -100; // guarded by lock, as are the three below
    int targetLevel = -100;
    int rampStepsLeft = 0;
    int rampStep = 0;
    const int releaseSteps = 2;
    std::atomic<int> lastLevel { 0 };
    const juce::uint8 id = 22;
    juce::AudioParameterBool* expanderMode;
    std::unique_ptr<juce::ParameterAttachment> expanderAttachment; // repaints the lit LEDs in the switch's colour
    int shownPairs = 0;                                            // message thread: the pairs painted lit
    int artworkSet = 0;
    juce::Image unlit, litRed, litBlue; // decoded when first drawn
    std::atomic<bool> destroying { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvarGainMeter)
};
