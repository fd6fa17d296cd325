#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Pictures the control tests draw with and paint into. */
namespace TestImages
{
/** The colour of frame k in a test filmstrip: every frame a different hue. */
inline juce::Colour frameColour (int frame, int numFrames)
{
    return juce::Colour::fromHSV ((float) frame / (float) numFrames, 1.0f, 1.0f, 1.0f);
}

/** A filmstrip whose frames are solid, each in its own colour. */
inline juce::Image makeFilmstrip (int frameWidth, int frameHeight, int numFrames)
{
    juce::Image strip (juce::Image::ARGB, frameWidth, frameHeight * numFrames, true);
    juce::Graphics g (strip);

    for (int k = 0; k < numFrames; ++k)
    {
        g.setColour (frameColour (k, numFrames));
        g.fillRect (0, k * frameHeight, frameWidth, frameHeight);
    }

    return strip;
}

inline juce::Image makeSolid (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 50, 50, true);
    image.clear (image.getBounds(), colour);
    return image;
}

/** What the component shows, painted as the screen would. */
inline juce::Image paint (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

/** True when two colours match within a small rounding error. */
inline bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 &&
           std::abs (a.getBlue() - b.getBlue()) <= 2 && std::abs (a.getAlpha() - b.getAlpha()) <= 2;
}
} // namespace TestImages
