#pragma once

#include "controls/KnobGeometry.h"
#include "controls/KnobType.h"
#include "controls/PvnIdControl.h"
#include "controls/ValueDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A stepped knob drawn from a filmstrip. Dragging turns it; a click on one of its printed
    step dots jumps straight to that step. Its tooltip is the value text, which the value tip
    window shows while the knob is held. */
class PvnRotarySlider : public juce::Slider, public PvnIdControl
{
public:
    /** A knob showing the filmstrip of its kind, in the picture set for the chosen window size;
        a frame is decoded when the knob first shows it. */
    PvnRotarySlider (KnobType type, juce::uint8 id, juce::LookAndFeel* lookAndFeel, ValueDisplay display);

    /** A knob showing the given filmstrip (frames stacked vertically, as the kind's own strip). */
    PvnRotarySlider (KnobType type, juce::uint8 id, juce::LookAndFeel* lookAndFeel, ValueDisplay display,
                     juce::Image filmstrip);

    /** Shows the filmstrip of its kind from a picture set (see PanelArtwork), the frame it shows
        decoded now. */
    void useArtworkSet (int setPercent);

    int getControlValue() const override;
    juce::String getValueText() const override;
    int getControlId() const override;

    juce::String getTooltip() override;
    void mouseUp (const juce::MouseEvent& event) override;

    const KnobGeometry& getGeometry() const noexcept { return KnobGeometry::of (type); }
    /** The filmstrip shown; its frames are shared through the image cache. */
    const Filmstrip& getFilmstrip() const noexcept { return filmstrip; }
    const std::vector<juce::Point<float>>& getStepPoints() const noexcept { return stepPoints; }

    /** The filmstrip frame for the current value. */
    int getFrameIndex() const noexcept;

    /** Draws the current frame stretched over the whole knob. */
    void drawFrame (juce::Graphics& g) const;

private:
    int findDotAt (juce::Point<float> normalisedPosition) const noexcept;

    KnobType type;
    juce::uint8 id;
    ValueDisplay display;
    Filmstrip filmstrip;
    int artworkSet = 0; // 0: a filmstrip given by the owner
    std::vector<juce::Point<float>> stepPoints;
    float clickRadius;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PvnRotarySlider)
};
