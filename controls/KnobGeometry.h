#pragma once

#include "controls/Filmstrip.h"
#include "controls/KnobType.h"

#include <juce_graphics/juce_graphics.h>

/** The fixed geometry of one knob kind: its filmstrip, its frames and the step dots printed around it.

    Sizes are those of the full-size artwork; the smaller picture sets scale the frames, not the
    layout. Angles are in radians, 0 pointing right and growing clockwise on screen. Dot positions
    are normalised to the frame: (0.5, 0.5) is the centre of the knob. */
class KnobGeometry
{
public:
    static const KnobGeometry& of (KnobType type);

    KnobType type;
    int numFrames;
    int frameWidth;
    int frameHeight;
    float frameScale;
    int numDots;
    float firstDotAngle;
    float dotSpacing;
    float dotRadius;
    float clickRadius;
    const char* pictureName; // full-size resource name of the filmstrip

    /** The highest knob value: frames / frame scale - 1 (3, 5, 7, 12, 12 or 255). */
    int getMaxValue() const noexcept;

    /** The value a click on a step dot selects per dot: 1 for every kind but the fine knob (20). */
    int getDotValueStep() const noexcept;

    /** The filmstrip frame that shows a knob value, kept within the strip. */
    int getFrameForValue (double value) const noexcept;

    float getDotAngle (int dotIndex) const noexcept;

    /** The normalised centre of a step dot; the same in every picture set, whose frames keep
        the printed ring where it is relative to the frame. */
    juce::Point<float> getStepPoint (int dotIndex) const noexcept;

    /** The knob's filmstrip in a picture set (see PanelArtwork); its frames are decoded when
        first shown and shared through the image cache. */
    Filmstrip loadFilmstrip (int artworkSet) const;
};
