/*
 * Turns a resolution text into a window size and keeps one size for the whole process, read from
 * the settings store on the first call.
 */
#include "settings/EditorSize.h"

#include "settings/AppSettings.h"

EditorSize EditorSize::fromResolution (const juce::String& resolution)
{
    const auto percentIndex = resolution.indexOfChar ('%');

    // Covers both a missing "%" (index -1) and a "%" that comes first.
    if (percentIndex <= 0)
        return {};

    const auto scale = (float) resolution.substring (0, percentIndex).getDoubleValue() / 100.0f;

    // Written negated so that NaN is refused as well.
    if (!(scale >= minimumScale && scale <= maximumScale))
        return {};

    // For example, "150%" gives 1986 x 291, truncated to whole pixels.
    return { (int) (scale * (float) baseWidth), (int) (scale * (float) baseHeight) };
}

EditorSize& getEditorSize()
{
    static EditorSize size = []
    {
        auto* settings = getAppSettings().getUserSettings();
        const juce::String resolution =
            settings != nullptr
                ? settings->getValue (AppSettingsKeys::windowResolution, AppSettingsKeys::defaultWindowResolution)
                : juce::String (AppSettingsKeys::defaultWindowResolution);
        return EditorSize::fromResolution (resolution);
    }();

    return size;
}
