// The stored "WindowResolution" sizes every editor of the process, read once when the first
// editor opens. Alone in its executable, so that nothing has read the size record before.

#include "app/KolvarControlPlugin.h"
#include "settings/AppSettings.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

TEST (WindowSizeSetting, EditorsOpenAtTheStoredSizeReadOnce)
{
    auto* settings = getAppSettings().getUserSettings();
    settings->setValue (AppSettingsKeys::windowResolution, "75%");
    ASSERT_TRUE (settings->saveIfNeeded());

    const ReservedPort noHub;
    KolvarControlPlugin processor (noHub.getPort());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_EQ (editor->getWidth(), 993);
    EXPECT_EQ (editor->getHeight(), 145);

    settings->setValue (AppSettingsKeys::windowResolution, "400%");
    editor.reset (processor.createEditor());
    EXPECT_EQ (editor->getWidth(), 993);
    EXPECT_EQ (editor->getHeight(), 145);
}
