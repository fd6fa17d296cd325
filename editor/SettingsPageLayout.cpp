/*
 * Finds where the settings page's items go: fixed rectangles designed at the editor's base size
 * are scaled by one factor and offset so that the scaled page is centred on the area the display
 * shows.
 */
#include "editor/SettingsPageLayout.h"

#include "settings/EditorSize.h"

namespace
{
/** Where a thing sits on the page at the base size (1324 x 194), before scaling. */
juce::Rectangle<float> getAreaAtBaseSize (SettingsPageLayout::Place place)
{
    using Place = SettingsPageLayout::Place;

    // version, and any value outside the listed cases, falls through to the rectangle returned
    // after the switch.
    switch (place)
    {
        case Place::hubLocationBox:
            return { 66, 49, 238, 29 };
        case Place::ipAddressField:
        // The address field and the local port share one cell.
        case Place::localPort:
            return { 66, 108, 238, 29 };
        case Place::uiSizeBox:
            return { 331, 49, 238, 29 };
        case Place::notice:
            return { 331, 92, 821, 96 };
        case Place::saveButton:
            return { 1165, 147, 66, 35 };
        case Place::closeButton:
            return { 1245, 147, 66, 35 };
        case Place::version:
            break;
    }

    return { 1224, 4, 90, 20 };
}
} // namespace

float SettingsPageLayout::getScale (juce::Rectangle<int> page, juce::Rectangle<int> areaOnDisplay)
{
    // The smallest of three ratios wins, so the page fits both the page's width and the shown
    // area. For example, a page twice the base width with a shown area one base width wide gets a
    // scale of 1.
    return juce::jmin ((float) page.getWidth() / (float) EditorSize::baseWidth,
                       (float) areaOnDisplay.getWidth() / (float) EditorSize::baseWidth,
                       (float) areaOnDisplay.getHeight() / (float) EditorSize::baseHeight);
}

juce::Rectangle<int> SettingsPageLayout::getPlace (Place place, juce::Rectangle<int> page,
                                                   juce::Rectangle<int> areaOnDisplay)
{
    const auto scale = getScale (page, areaOnDisplay);
    // The base-size page, scaled, is centred on the centre of the shown area, and every item is
    // offset by its top-left corner.
    const auto content =
        juce::Rectangle<float> ((float) EditorSize::baseWidth * scale, (float) EditorSize::baseHeight * scale)
            .withCentre (areaOnDisplay.toFloat().getCentre());
    // Takes the smallest integer rectangle containing the scaled area, so rounding never cuts an
    // item short.
    return (getAreaAtBaseSize (place) * scale + content.getPosition()).getSmallestIntegerContainer();
}
