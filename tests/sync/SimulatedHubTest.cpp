// The processor against the hub simulator: claims, control traffic both ways, and a hub
// that goes away and comes back.

#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/HubAddressSetting.h"
#include "support/Polling.h"
#include "support/RecordingEditor.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
// Three units, and no meter readings unless a test turns them on. The tests that pass port 0 read
// the port they got from getPort().
HubSimulator::Options hubOptions (int port)
{
    HubSimulator::Options options;
    options.port = port;
    options.unitNames = HubSimulator::makeUnitNames (3);
    options.meterHz = 0;
    return options;
}

// Takes a real value and converts it to the normalised value that setValueNotifyingHost expects.
void setParameter (KolvarControlAudioProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

float valueOf (KolvarControlAudioProcessor& processor, const char* id)
{
    return *processor.getParameterTree().getRawParameterValue (id);
}

// False when the hub does not know the unit. Otherwise each of the 22 controls must equal the
// processor's value, cut to uint16_t.
bool unitMatches (const HubSimulator& hub, const std::string& unit, KolvarControlAudioProcessor& processor)
{
    const auto found = hub.findUnit (unit);
    if (!found)
        return false;

    for (int id = 0; id < 22; ++id)
        if (found->controls[(size_t) id] != (uint16_t) valueOf (processor, juce::String (id).toRawUTF8()))
            return false;

    return true;
}

// Only getStateInformation is called and the state is discarded. Each test waits for a registered
// client right after this call.
void startLink (KolvarControlAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
}
} // namespace

TEST (SimulatedHub, PickedUnitTakesThePluginsValuesAndFollowsTheHardware)
{
    HubSimulator hub (hubOptions (0));
    hub.start();

    KolvarControlAudioProcessor processor (hub.getPort());
    // Values are set before the link starts, so the unit, once picked, must take these values
    // rather than keep its own.
    setParameter (processor, "16", 5.0f);
    setParameter (processor, "10", 2.0f);
    startLink (processor);
    ASSERT_TRUE (hub.waitForRegisteredClients (1, 3s));

    processor.hardwareSelected ("Kolvar-003");
    // All 22 controls are compared, which covers the two values set above.
    ASSERT_TRUE (hub.waitUntil ([&] { return unitMatches (hub, "Kolvar-003", processor); }, 3s));
    EXPECT_EQ (processor.getSelectedHardwareName(), "Kolvar-003");

    setParameter (processor, "21", 40.0f);
    ASSERT_TRUE (hub.waitForControl ("Kolvar-003", 21, 40, 3s));

    // The other direction: a change made on the unit must reach the processor's parameter.
    ASSERT_TRUE (hub.moveControl ("Kolvar-003", 18, 9));
    ASSERT_TRUE (hub.waitUntil ([&] { return valueOf (processor, "18") == 9.0f; }, 3s));
}

TEST (SimulatedHub, RestartedHubGetsTheUnitBackWithThePluginsValues)
{
    // The port is held on 127.0.0.1 for the whole test, so that no other hub takes it while this
    // one restarts; the hub listens on a loopback address of its own, stored for the instance.
    const ReservedPort reserved;
    const auto port = reserved.getPort();
    auto options = hubOptions (port);
    options.bindAddress = "127.61.0.3";
    const HubAddressSetting storedAddress (options.bindAddress);
    auto hub = std::make_unique<HubSimulator> (options);
    hub->start();

    KolvarControlAudioProcessor processor (port);
    RecordingEditor editor;
    processor.editorOpened (editor);
    setParameter (processor, "14", 11.0f);
    startLink (processor);
    ASSERT_TRUE (hub->waitForRegisteredClients (1, 3s));
    processor.hardwareSelected ("Kolvar-001");
    ASSERT_TRUE (hub->waitForControl ("Kolvar-001", 14, 11, 3s));

    // Destroying the hub drops the link. The processor shows waitingForHub but keeps its
    // selection.
    hub.reset();
    ASSERT_TRUE (pollUntil ([&] { return editor.getView().status == HardwareView::Status::waitingForHub; }, 5s));
    EXPECT_EQ (processor.getSelectedHardwareName(), "Kolvar-001");
    EXPECT_FALSE (processor.isHubRegistered());

    hub = std::make_unique<HubSimulator> (options);
    hub->start();
    ASSERT_TRUE (hub->waitForRegisteredClients (1, 5s));
    // The new hub starts with its own unit values, so a match means that the processor claimed the
    // unit again and resent every value.
    ASSERT_TRUE (hub->waitUntil ([&] { return unitMatches (*hub, "Kolvar-001", processor); }, 5s));

    const auto holder = hub->findUnit ("Kolvar-001")->holder;
    EXPECT_NE (holder, 0);
    // The editor is declared after the processor and is destroyed first, so the processor is
    // detached from it before then.
    processor.editorClosing();
}

TEST (SimulatedHub, ClosingTheEditorAndDestroyingTheInstanceWhileReadingsFlow)
{
    auto options = hubOptions (0);
    // Readings at 2000 Hz keep arriving during the close and the destruction below.
    options.meterHz = 2000;
    HubSimulator hub (options);
    hub.start();

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        auto editor = std::make_unique<RecordingEditor>();
        auto processor = std::make_unique<KolvarControlAudioProcessor> (hub.getPort());
        processor->editorOpened (*editor);
        startLink (*processor);
        ASSERT_TRUE (
            pollUntil ([&] { return editor->getView().status == HardwareView::Status::waitingForHardware; }, 5s));

        processor->hardwareSelected ("Kolvar-002");
        ASSERT_TRUE (pollUntil (
            [&]
            {
                const auto view = editor->getView();
                return view.status == HardwareView::Status::unitHeld && view.target == "Kolvar-002";
            },
            5s));
        // The "|" prefix matches only a meter event that follows another event in the joined list.
        ASSERT_TRUE (pollUntil ([&] { return editor->getEvents().joinIntoString ("|").contains ("|meter "); }, 5s));

        // A control moved on the unit after the editor has closed: once the instance has it, every
        // reading sent before has been handled too, and none reached the closed editor.
        processor->editorClosing();
        const auto heard = editor->getEvents();
        // A different value each round, and the value 1 above it used below, so each wait sees a
        // real change of control 18.
        const auto marker = (uint16_t) (3 + round);
        ASSERT_TRUE (hub.moveControl ("Kolvar-002", 18, marker));
        ASSERT_TRUE (pollUntil ([&] { return valueOf (*processor, "18") == (float) marker; }, 5s));
        // Since the marker was handled after every earlier reading, an unchanged event list shows
        // that none of them reached the closed editor.
        EXPECT_EQ (editor->getEvents(), heard);

        // The editor goes, then the instance, while the readings keep coming; the hub sees it leave.
        editor.reset();
        ASSERT_TRUE (hub.moveControl ("Kolvar-002", 18, marker + 1));
        ASSERT_TRUE (pollUntil ([&] { return valueOf (*processor, "18") == (float) (marker + 1); }, 5s));
        // The processor goes while readings still flow; the hub must then count no registered
        // clients.
        processor.reset();
        EXPECT_TRUE (hub.waitUntil ([&] { return hub.getNumRegisteredClients() == 0; }, 5s));
    }
}
