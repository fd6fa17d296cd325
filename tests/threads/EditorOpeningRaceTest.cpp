// Editors opened and closed on the message thread while another thread keeps changing a
// parameter, as host automation (the audio thread) or the hub (the receive thread) does, so
// that the preset's modified mark flips back and forth. Opening an editor must never wait for
// that thread, nor make it wait: a watchdog ends the run when it hangs.

#include "Watchdog.h"
#include "controls/PvnDropDownBox.h"
#include "editor/ComponentSearch.h"
#include "editor/PvnPresetComponent.h"
#include "hub/Commands.h"
#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/FreePort.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace
{
void setThreshold (KolvarControlAudioProcessor& processor, float value)
{
    auto* parameter = processor.getParameterTree().getParameter ("21");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::String shownPresetText (juce::Component& editor)
{
    auto* bar = ComponentSearch::find<PvnPresetComponent> (editor);
    auto* box = bar != nullptr ? ComponentSearch::find<juce::ComboBox> (*bar) : nullptr;
    return box != nullptr ? box->getText() : juce::String();
}
} // namespace

TEST (EditorOpeningRace, EditorsOpenAndCloseWhileTheModifiedMarkFlips)
{
    const Watchdog watchdog (120s, "opening an editor while a parameter changed hung");

    HubSimulator hub (HubSimulator::onFreePort (1));
    hub.start();
    KolvarControlAudioProcessor processor (hub.getPort());
    processor.setStateInformation (nullptr, 0); // starts the link with "-Init-" current
    ASSERT_EQ (processor.getCurrentPresetName(), "-Init-");
    ASSERT_TRUE (hub.waitForRegisteredClients (1, 5s));

    std::atomic<bool> running { true };
    std::atomic<int> flips { 0 };
    std::thread automation (
        [&]
        {
            for (int i = 0; running; ++i, ++flips)
            {
                setThreshold (processor, i % 2 == 0 ? 10.0f : 127.0f);
                std::this_thread::sleep_for (100us);
            }
        });

    for (int i = 0; i < 200; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        pumpPendingMessages (1s);
        editor.reset();
    }

    running = false;
    automation.join();
    EXPECT_GT (flips.load(), 200);

    // With the changes over, an open editor shows the mark as it ends.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    setThreshold (processor, 10.0f);
    EXPECT_TRUE (processor.isPresetModified());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return shownPresetText (*editor) == "-Init-*"; }, 5s))
        << shownPresetText (*editor);

    setThreshold (processor, 127.0f);
    EXPECT_FALSE (processor.isPresetModified());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return shownPresetText (*editor) == "-Init-"; }, 5s))
        << shownPresetText (*editor);
}

TEST (EditorOpeningRace, EditorOpenedWhileTheHubListsUnitsEndsShowingEveryUnit)
{
    const Watchdog watchdog (120s, "opening an editor while the hub listed units hung");
    KolvarControlAudioProcessor processor (findUnusedLoopbackPort());

    for (int round = 0; round < 20; ++round)
    {
        // The hub lists new units, one after the other, while the editor is being built.
        std::thread hub (
            [&processor, round]
            {
                for (int unit = 0; unit < 100; ++unit)
                {
                    std::vector<std::shared_ptr<ICommand>> batch { std::make_shared<AvailableHardwareCommand> (
                        juce::String::formatted ("R%02d-U%04d", round, unit).toStdString(), (uint8_t) 1) };
                    processor.handleCommands (batch);
                    std::this_thread::sleep_for (20us);
                }
            });

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        hub.join();
        ASSERT_TRUE (pumpPendingMessages());

        auto* selector = ComponentSearch::findChild<PvnDropDownBox> (*editor, [] (const PvnDropDownBox& box)
                                                                     { return box.getControlId() == 0; });
        ASSERT_NE (selector, nullptr);
        ASSERT_EQ (processor.getAvailableHardware().size(), 100u * (size_t) (round + 1));
        EXPECT_EQ ((size_t) selector->getNumItems(), processor.getAvailableHardware().size()) << "round " << round;
    }
}
