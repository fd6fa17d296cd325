/*
 * Builds and drives a stepped filmstrip knob. The constructors fix its kind, id and value text,
 * and take the step dot positions from the kind's KnobGeometry. The filmstrip either comes from
 * the picture set chosen for the window size or is handed in by the owner. The value maps to a
 * frame through the geometry, and drawFrame paints that frame. A click that was not a drag is
 * tested against the step dots in coordinates normalised to the knob's size; on a hit, it sets
 * that dot's value. The value text also serves as the tooltip.
 */
#include "controls/PvnRotarySlider.h"

#include "controls/PanelArtwork.h"

// Delegates to the other constructor with an empty image, then loads the kind's own strip from the
// chosen set and records that set, so useArtworkSet can tell when a reload is needed.
PvnRotarySlider::PvnRotarySlider (KnobType knobType, juce::uint8 controlId, juce::LookAndFeel* lookAndFeelToUse,
                                  ValueDisplay valueDisplay)
    : PvnRotarySlider (knobType, controlId, lookAndFeelToUse, std::move (valueDisplay), juce::Image())
{
    artworkSet = PanelArtwork::chooseSetForChosenSize();
    filmstrip = getGeometry().loadFilmstrip (artworkSet);
}

// No text box, so the value is seen only through the filmstrip and the tooltip; the frame count
// and click radius both come from the kind's geometry.
PvnRotarySlider::PvnRotarySlider (KnobType knobType, juce::uint8 controlId, juce::LookAndFeel* lookAndFeelToUse,
                                  ValueDisplay valueDisplay, juce::Image strip)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      type (knobType),
      id (controlId),
      display (std::move (valueDisplay)),
      filmstrip (std::move (strip), KnobGeometry::of (knobType).numFrames),
      clickRadius (KnobGeometry::of (knobType).clickRadius)
{
    // Null, or the look and feel already in use, keeps the current one.
    if (lookAndFeelToUse != nullptr && lookAndFeelToUse != &getLookAndFeel())
        setLookAndFeel (lookAndFeelToUse);

    const auto& geometry = getGeometry();

    // Caches each dot's position once, in the same 0..1 coordinates that findDotAt is given.
    for (int i = 0; i < geometry.numDots; ++i)
        stepPoints.push_back (geometry.getStepPoint (i));
}

void PvnRotarySlider::useArtworkSet (int setPercent)
{
    // With an unchanged set nothing is reloaded, and only the current frame is decoded.
    if (setPercent != artworkSet)
    {
        artworkSet = setPercent;
        filmstrip = getGeometry().loadFilmstrip (setPercent);
        repaint();
    }

    // The frame shown is decoded while the editor is built, not in its first paint.
    filmstrip.getFrame (getFrameIndex());
}

int PvnRotarySlider::getControlValue() const { return (int) getValue(); }

juce::String PvnRotarySlider::getValueText() const
{
    const auto index = (int) getValue();

    // Values past the geometry's maximum give empty text; hidden or unlisted positions are left to
    // ValueDisplay, which also returns empty text for them.
    return index > getGeometry().getMaxValue() ? juce::String() : display.textFor (index);
}

int PvnRotarySlider::getControlId() const { return id; }

juce::String PvnRotarySlider::getTooltip() { return getValueText(); }

void PvnRotarySlider::mouseUp (const juce::MouseEvent& event)
{
    // Only a plain click jumps to a dot, since a drag has already turned the knob; the size check
    // keeps the division below from dividing by zero.
    if (!event.mouseWasDraggedSinceMouseDown() && getWidth() > 0 && getHeight() > 0)
    {
        const auto position = event.getPosition().toFloat();
        // A click at (30, 45) on a 60 x 60 knob becomes (0.5, 0.75) before the dot search.
        const auto dot = findDotAt ({ position.x / (float) getWidth(), position.y / (float) getHeight() });

        // Dot i maps to the value i times the dot value step, so dot 3 with a step of 2 gives 6.
        if (dot >= 0)
            setValue (dot * getGeometry().getDotValueStep(), juce::sendNotificationAsync);
    }

    // The base handler still runs so the slider can finish its own press handling.
    juce::Slider::mouseUp (event);
}

int PvnRotarySlider::findDotAt (juce::Point<float> normalisedPosition) const noexcept
{
    // The first dot within clickRadius wins, so where circles overlap the lower index is taken; -1
    // means no dot was hit.
    for (size_t i = 0; i < stepPoints.size(); ++i)
        if (stepPoints[i].getDistanceFrom (normalisedPosition) < clickRadius)
            return (int) i;

    return -1;
}

int PvnRotarySlider::getFrameIndex() const noexcept { return getGeometry().getFrameForValue (getValue()); }

void PvnRotarySlider::drawFrame (juce::Graphics& g) const
{
    const auto frame = filmstrip.getFrame (getFrameIndex());
    // The whole frame is stretched over the component, whatever its own pixel size.
    g.drawImage (frame, 0, 0, getWidth(), getHeight(), 0, 0, frame.getWidth(), frame.getHeight());
}
