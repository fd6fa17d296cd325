/*
 * Draws the image through a copy sized to the physical pixels the component covers. The copy is
 * remade only when the picture or that size changes, and it comes from the shared image cache.
 */
#include "editor/SmoothImageComponent.h"

void SmoothImageComponent::paint (juce::Graphics& g)
{
    const auto& picture = getImage();

    // Nothing to draw for an invalid picture or an empty component.
    if (!picture.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return;

    // On a display with a pixel scale of 2, a 100 x 50 component asks for a 200 x 100 copy.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto width = juce::roundToInt ((float) getWidth() * scale);
    const auto height = juce::roundToInt ((float) getHeight() * scale);

    if (scaledSource != picture || scaledCopy.getWidth() != width || scaledCopy.getHeight() != height)
    {
        scaledSource = picture;
        scaledCopy = getSharedCopy (picture, width, height);
    }

    g.setOpacity (1.0f);
    // The copy matches the physical pixels, so stretching it over the bounds draws it at close to
    // one to one.
    g.drawImage (scaledCopy, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

juce::Image SmoothImageComponent::getSharedCopy (const juce::Image& picture, int width, int height)
{
    // Cached under a second key, the picture itself would keep both entries, and so itself, alive.
    if (picture.getWidth() <= width && picture.getHeight() <= height)
        return picture;

    // The key combines the address of the picture's pixel data with the target size, so components
    // showing the same picture at the same size share one copy.
    const auto key = (juce::String::toHexString ((juce::pointer_sized_int) picture.getPixelData()) + ":" +
                      juce::String (width) + "x" + juce::String (height))
                         .hashCode64();

    auto copy = juce::ImageCache::getFromHashCode (key);

    if (!copy.isValid())
    {
        copy = scaleDown (picture, width, height);
        juce::ImageCache::addImageToCache (copy, key);
    }

    return copy;
}

juce::Image SmoothImageComponent::scaleDown (const juce::Image& picture, int width, int height)
{
    if (picture.getWidth() <= width && picture.getHeight() <= height)
        return picture;

    auto scaled = picture;

    // Halves only while both sides are at least twice the target. For example, 4000 x 1000 to 900
    // x 200 goes to 2000 x 500, then 1000 x 250, and a final resample gives 900 x 200.
    while (scaled.getWidth() >= 2 * width && scaled.getHeight() >= 2 * height)
        scaled = scaled.rescaled (scaled.getWidth() / 2, scaled.getHeight() / 2, juce::Graphics::highResamplingQuality);

    if (scaled.getWidth() != width || scaled.getHeight() != height)
        scaled = scaled.rescaled (width, height, juce::Graphics::highResamplingQuality);

    return scaled;
}
