// Editors opened and closed on the message thread while another thread keeps changing a
// parameter, as host automation (the audio thread) or the hub (the receive thread) does, so
// that the preset's modified mark flips back and forth. Opening an editor must never wait for
// that thread, nor make it wait: a watchdog ends the run when it hangs.

#include "app/KolvarControlPlugin.h"
#include "controls/PvnDropDownBox.h"
#include "editor/ComponentSearch.h"
#include "editor/PvnPresetComponent.h"
#include "hub/Commands.h"
#include "kolvar-hub/HubSimulator.h"
#include "support/MessagePump.h"
#include "support/ReservedPort.h"
#include "support/Watchdog.h"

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
    KolvarControlPlugin processor (hub.getPort());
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
    const ReservedPort noHub;
    KolvarControlPlugin processor (noHub.getPort());
    size_t listed = 0;
    int overlappingRounds = 0;

    // Editors are opened until twenty of them were being built while the hub listed units.
    for (int round = 0; overlappingRounds < 20 && round < 200; ++round)
    {
        // While the editor is being built, the hub lists new units, one after the other; a listing
        // that ended before the editor was done overlapped its construction.
        enum Phase
        {
            before,
            building,
            built
        };

        std::atomic<Phase> phase { before };
        std::atomic<int> units { 0 };
        int overlaps = 0;
        std::thread hub (
            [&]
            {
                while (phase == before)
                    std::this_thread::yield();

                for (; phase == building && units < 100; ++units)
                {
                    std::vector<std::shared_ptr<ICommand>> batch { std::make_shared<AvailableHardwareCommand> (
                        juce::String::formatted ("R%03d-U%04d", round, units.load()).toStdString(), (uint8_t) 1) };
                    processor.handleCommands (batch);

                    if (phase == building)
                        ++overlaps;

                    std::this_thread::sleep_for (20us);
                }
            });

        phase = building;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        phase = built;
        hub.join();
        ASSERT_TRUE (pumpPendingMessages());

        listed += (size_t) units;
        overlappingRounds += overlaps > 0 ? 1 : 0;

        auto* selector = ComponentSearch::findChild<PvnDropDownBox> (*editor, [] (const PvnDropDownBox& box)
                                                                     { return box.getControlId() == 0; });
        ASSERT_NE (selector, nullptr);
        ASSERT_EQ (processor.getAvailableHardware().size(), listed);
        EXPECT_EQ ((size_t) selector->getNumItems(), listed) << "round " << round;
    }

    EXPECT_EQ (overlappingRounds, 20) << "the hub never listed a unit while an editor was being built";
}
