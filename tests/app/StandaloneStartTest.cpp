// The standalone app opens the editor before the first start of a session has run.

#include "app/KolvarControlPlugin.h"
#include "support/MessagePump.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

TEST (StandaloneStart, FirstLaunchWithTheEditorOpenStartsFromTheInitPreset)
{
    const ReservedPort noHub;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    KolvarControlPlugin processor (noHub.getPort());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    // No saved state to restore; the window opens the editor at once, which starts the link.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_TRUE (processor.isHubLinkStarted());

    EXPECT_TRUE (pumpMessagesUntil ([&] { return processor.getCurrentPresetName() == "-Init-"; }));
}
