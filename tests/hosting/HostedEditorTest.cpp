// The editor in the host's window: it opens at the stored size, and a size chosen in its settings
// page reaches the host, which gives the window that size; on a display scaled 2x (VST3 hosts tell
// the plug-in so) it draws from the pictures made for its physical size.

#include "HostedChecks.h"
#include "HostingEnvironment.h"
#include "PluginWindow.h"
#include "editor/PanelLayout.h"
#include "editor/SettingsPageLayout.h"
#include "settings/AppSettings.h"
#include "settings/EditorSize.h"

#include <gtest/gtest.h>

namespace
{
/** The sizes the settings page offers, in the order of its list. */
constexpr std::array<int, 5> windowSizes { 75, 100, 150, 200, 400 };

juce::Rectangle<int> windowSizeAt (int percent)
{
    const auto size = EditorSize::fromResolution (juce::String (percent) + "%");
    return { size.width, size.height };
}

juce::Point<float> centreOf (juce::Rectangle<float> relativeArea) { return relativeArea.getCentre(); }

juce::Point<float> centreOfCell (juce::Rectangle<int> cell)
{
    return centreOf ({ (float) cell.getX() / (float) PanelLayout::gridWidth,
                       (float) cell.getY() / (float) PanelLayout::gridHeight,
                       (float) cell.getWidth() / (float) PanelLayout::gridWidth,
                       (float) cell.getHeight() / (float) PanelLayout::gridHeight });
}

/** Picks a window size in the editor's settings page and saves it, as a user can: a click with the
    secondary button gives the size list the keyboard without opening its menu, the arrow keys move
    its choice from the size shown, the size saved last. The page covers the panel; the list and
    the Save button sit where the page puts them on the part of the window the display shows. */
void chooseWindowSize (PluginWindow& window, int from, int to)
{
    const auto indexOf = [] (int percent)
    {
        return (int) (std::find (windowSizes.begin(), windowSizes.end(), percent) - windowSizes.begin());
    };

    const auto page = windowSizeAt (from);
    const auto centreOfPlace = [&] (SettingsPageLayout::Place place)
    {
        const auto centre = SettingsPageLayout::getPlace (place, page, window.getAreaOnDisplay()).toFloat().getCentre();
        return juce::Point<float> (centre.x / (float) page.getWidth(), centre.y / (float) page.getHeight());
    };

    window.click (centreOfCell (PanelLayout::settingsButton()));
    window.click (centreOfPlace (SettingsPageLayout::Place::uiSizeBox), PluginWindow::MouseButton::secondary);
    window.pressArrowKeys (indexOf (to) - indexOf (from));
    window.click (centreOfPlace (SettingsPageLayout::Place::saveButton));
}

juce::String storedSetting (const char* key)
{
    reloadAppSettings();
    return getAppSettings().getUserSettings()->getValue (key);
}

/** The mean difference of two pictures' colour channels (0 … 255) in an area of both. */
double meanDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    double sum = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pa = a.getPixelAt (x, y), pb = b.getPixelAt (x, y);
            sum += std::abs (pa.getRed() - pb.getRed()) + std::abs (pa.getGreen() - pb.getGreen()) +
                   std::abs (pa.getBlue() - pb.getBlue());
        }

    return sum / (3.0 * area.getWidth() * area.getHeight());
}

class HostedEditor : public ::testing::TestWithParam<PluginFormat>
{
protected:
    void SetUp() override { ASSERT_TRUE (instance.isLoaded()) << instance.getLoadError(); }

    HostedInstance instance { HostingEnvironment::getHost(), GetParam() };
};
} // namespace

TEST_P (HostedEditor, OpensAtTheStoredSizeAndTheHostGivesItEachSizeChosenInItsSettings)
{
    // The overlay, which moves, stays away while the instance holds its unit.
    ASSERT_TRUE (holdUnit (instance, HostingEnvironment::takeUnit()));
    const auto hubAddress = storedSetting (AppSettingsKeys::masterIpAddress);

    {
        PluginWindow window (instance.get());
        ASSERT_TRUE (window.isOpen());
        EXPECT_TRUE (window.waitForSizes (windowSizeAt (150), windowSizeAt (150)))
            << "opened at " << window.getPluginWindowSize().toString();
        auto shown = 150;

        for (const auto percent : { 75, 100, 200, 400 })
        {
            chooseWindowSize (window, std::exchange (shown, percent), percent);
            EXPECT_TRUE (window.waitForSizes (windowSizeAt (percent), windowSizeAt (percent)))
                << percent << " %: the host's window is " << window.getHostSize().toString() << ", the editor's "
                << window.getPluginWindowSize().toString();
        }
    }

    EXPECT_EQ (instance.get().getActiveEditor(), nullptr);

    // Opened again, it has the size chosen last; the stored size comes back for the next test.
    PluginWindow window (instance.get());
    ASSERT_TRUE (window.isOpen());
    EXPECT_TRUE (window.waitForSizes (windowSizeAt (400), windowSizeAt (400)));
    chooseWindowSize (window, 400, 150);
    EXPECT_TRUE (window.waitForSizes (windowSizeAt (150), windowSizeAt (150)));

    EXPECT_EQ (storedSetting (AppSettingsKeys::windowResolution), HostingEnvironment::storedWindowSize);
    EXPECT_EQ (storedSetting (AppSettingsKeys::masterIpAddress), hubAddress) << "saving a size moved the hub";
}

TEST (HostedVst3Editor, StaysCrispOnADisplayScaledTwice)
{
    HostedInstance instance (HostingEnvironment::getHost(), PluginFormat::vst3);
    ASSERT_TRUE (instance.isLoaded()) << instance.getLoadError();
    ASSERT_TRUE (holdUnit (instance, HostingEnvironment::takeUnit()));

    PluginWindow window (instance.get());
    ASSERT_TRUE (window.isOpen());

    // 200 % on a plain display and 100 % on a display scaled 2x cover the same physical pixels.
    chooseWindowSize (window, 150, 200);
    ASSERT_TRUE (window.waitForSizes (windowSizeAt (200), windowSizeAt (200)));
    const auto plain = window.capture();

    chooseWindowSize (window, 200, 100);
    ASSERT_TRUE (window.waitForSizes (windowSizeAt (100), windowSizeAt (100)));
    window.setDisplayScale (2.0f);
    ASSERT_TRUE (window.waitForSizes (windowSizeAt (200), windowSizeAt (200)))
        << "on the scaled display the editor's window is " << window.getPluginWindowSize().toString();
    const auto scaled = window.capture();

    // The panel below the header: knobs, switches and their printing, all from the picture set.
    ASSERT_TRUE (plain.isValid() && scaled.isValid());
    const auto panel = plain.getBounds().withTrimmedTop (plain.getHeight() / 5);
    // Drawn from the pictures of 100 %, scaled up, the panel differs by about 4 in 255 on average.
    EXPECT_LT (meanDifference (plain, scaled, panel), 2.0);

    window.setDisplayScale (1.0f);
    chooseWindowSize (window, 100, 150);
    EXPECT_TRUE (window.waitForSizes (windowSizeAt (150), windowSizeAt (150)));
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditor, ::testing::Values (PluginFormat::vst3, PluginFormat::lv2),
                          [] (const auto& info) { return std::string (getFormatName (info.param)); });
