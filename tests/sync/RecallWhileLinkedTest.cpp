// The unit ends with the instance's values, however the values change while the link is up:
// states restored by the host, presets loaded, full sets of values racing single changes.

#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/HostStateBlob.h"
#include "support/Polling.h"
#include "support/RecordingEditor.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace
{
const std::string unit1 = "Kolvar-001", unit2 = "Kolvar-002", unitAddedLater = "Kolvar-009";

void setParameter (KolvarControlAudioProcessor& processor, int id, int value)
{
    auto* parameter = processor.getParameterTree().getParameter (juce::String (id));
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
}

HubSimulator::Controls integerValuesOf (KolvarControlAudioProcessor& processor)
{
    HubSimulator::Controls values {};

    for (int id = 0; id < HubProtocol::numControls; ++id)
        values[(size_t) id] = (uint16_t) *processor.getParameterTree().getRawParameterValue (juce::String (id));

    return values;
}

/** One instance linked to a simulated hub with three units, holding the first. */
class LinkedInstance
{
public:
    LinkedInstance()
    {
        hub.setMessageObserver (
            [this] (int, const HubFrameReader::Message& message)
            {
                if (message.tag == "CTRL")
                {
                    const std::lock_guard<std::mutex> held (lock);
                    controlsReceived.push_back ({ message.control, message.id });
                }
            });
        hub.start();
        processor = std::make_unique<KolvarControlAudioProcessor> (hub.getPort());
    }

    /** Starts the link and takes the first unit, which then holds the instance's values (one of
        them not the default, so that the full set after the grant shows); false when that never
        came about. */
    bool holdFirstUnit()
    {
        setParameter (*processor, 17, 4);
        juce::MemoryBlock state;
        processor->getStateInformation (state);

        if (!hub.waitForRegisteredClients (1, 20s))
            return false;

        processor->hardwareSelected (unit1);
        return holds (unit1);
    }

    /** Waits until the instance holds that unit and the unit its values; false when it never did. */
    bool holds (const std::string& unit)
    {
        return hub.waitUntil (
            [&]
            {
                const auto found = hub.findUnit (unit);
                return found && found->holder != 0 && found->controls == integerValuesOf (*processor) &&
                       processor->isHoldingHardware() && processor->getSelectedHardwareName() == unit;
            },
            5s);
    }

    bool isFree (const std::string& unit) const
    {
        return hub.waitUntil ([&] { return hub.findUnit (unit) && hub.findUnit (unit)->holder == 0; }, 20s);
    }

    HubSimulator::Controls controlsOf (const std::string& unit) const { return hub.findUnit (unit)->controls; }

    /** The values of one control that reached the hub, in order of arrival. */
    std::vector<uint16_t> valuesReceived (uint8_t control)
    {
        const std::lock_guard<std::mutex> held (lock);
        std::vector<uint16_t> values;

        for (const auto& [id, value] : controlsReceived)
            if (id == control)
                values.push_back (value);

        return values;
    }

    void restore (const std::string& unit, const std::map<int, int>& changes)
    {
        auto tree = processor->getParameterTree().copyState();

        for (const auto& [id, value] : changes)
            for (auto child : tree)
                if (child.getProperty ("id").toString() == juce::String (id))
                    child.setProperty ("value", (double) value, nullptr);

        const auto blob = makeHostStateBlob (tree, unit, 0, {});
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
    }

private:
    // Made before the hub and gone after it: its thread records into them until it stops.
    std::mutex lock;
    std::vector<std::pair<uint8_t, uint16_t>> controlsReceived;

public:
    HubSimulator hub { HubSimulator::onFreePort (3) };
    std::unique_ptr<KolvarControlAudioProcessor> processor;
};
} // namespace

TEST (RecallWhileLinked, ARestoredStateIsTakenAsTheUsersPickOfItsUnit)
{
    struct Case
    {
        const char* what;
        std::string restoredUnit;
        std::string heldAfterwards; // empty: none
    };

    const Case cases[] = {
        { "another listed unit is claimed; its grant lets the held one go", unit2, unit2 },
        { "the unit held gets every restored value", unit1, unit1 },
        { "no unit lets the held one go", "", "" },
        { "a unit not listed lets the held one go, and is claimed once listed", unitAddedLater, unitAddedLater },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LinkedInstance instance;
        ASSERT_TRUE (instance.holdFirstUnit());
        const auto firstUnitBefore = instance.controlsOf (unit1);
        const auto setsBefore = instance.processor->getHubLink().getNumFullSetsWritten();

        instance.restore (c.restoredUnit, { { 21, 42 }, { 18, 7 }, { 3, 1 } });
        EXPECT_EQ (instance.processor->getSelectedHardwareName(), c.restoredUnit);

        if (c.restoredUnit == unitAddedLater)
        {
            ASSERT_TRUE (instance.isFree (unit1));
            EXPECT_FALSE (instance.processor->isHoldingHardware());
            ASSERT_TRUE (instance.hub.addUnit (unitAddedLater));
        }

        if (c.heldAfterwards.empty())
        {
            // Registered again and given the list: a claim would have been queued by now, ahead
            // of a change made afterwards.
            ASSERT_TRUE (pollUntil ([&] { return instance.processor->getAvailableHardware().size() == 3; }, 20s));
            setParameter (*instance.processor, 20, 5);
            ASSERT_TRUE (pollUntil ([&] { return !instance.valuesReceived (20).empty(); }, 20s));
            EXPECT_FALSE (instance.processor->isHoldingHardware());
        }
        else
        {
            ASSERT_TRUE (instance.holds (c.heldAfterwards)) << "the unit shown is held, with the restored values";
            EXPECT_EQ (instance.controlsOf (c.heldAfterwards)[21], 42);
            EXPECT_EQ (instance.processor->getHubLink().getNumFullSetsWritten(), setsBefore + 1)
                << "one set of every value, no single changes";
        }

        if (c.heldAfterwards != unit1)
        {
            // The hub frees a unit when it notices its holder's connection ended, which may come
            // after the next connection was listed.
            ASSERT_TRUE (instance.isFree (unit1));
            EXPECT_EQ (instance.controlsOf (unit1), firstUnitBefore) << "the unit let go never saw the restored values";
        }
    }
}

TEST (RecallWhileLinked, AChangeRightAfterAPresetLoadReachesTheUnit)
{
    LinkedInstance instance;
    ASSERT_TRUE (instance.holdFirstUnit());
    setParameter (*instance.processor, 21, 60);
    ASSERT_TRUE (instance.holds (unit1));

    // On the message thread, with no message handled between the load and the change.
    ASSERT_TRUE (instance.processor->getPresetHandler().loadPreset ("-Init-"));
    setParameter (*instance.processor, 21, 150);

    ASSERT_TRUE (instance.holds (unit1));
    EXPECT_EQ (instance.controlsOf (unit1)[21], 150);
    EXPECT_TRUE (instance.processor->isPresetModified()) << "the change counts against the preset just loaded";
}

TEST (RecallWhileLinked, NoValueReachesTheUnitAfterANewerOneWhileFullSetsRaceChanges)
{
    LinkedInstance instance;
    ASSERT_TRUE (instance.holdFirstUnit());
    auto& processor = *instance.processor;

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        const auto rising = round % 2 == 0;
        const auto first = rising ? 0 : 255;
        setParameter (processor, 21, first);
        ASSERT_TRUE (instance.hub.waitForControl (unit1, 21, (uint16_t) first, 20s));
        const auto receivedBefore = instance.valuesReceived (21).size();

        // One thread moves the threshold step by step while another keeps asking for every value.
        std::atomic<bool> moving { true };
        std::thread fullSets (
            [&]
            {
                while (moving)
                    processor.sendAllControls();
            });

        for (int step = 1; step <= 255; ++step)
            setParameter (processor, 21, rising ? step : 255 - step);

        moving = false;
        fullSets.join();

        const auto last = rising ? 255 : 0;
        ASSERT_TRUE (instance.holds (unit1));
        ASSERT_EQ (instance.controlsOf (unit1)[21], last);

        const auto received = instance.valuesReceived (21);
        const std::vector<uint16_t> thisRound (received.begin() + (std::ptrdiff_t) receivedBefore, received.end());

        for (size_t i = 1; i < thisRound.size(); ++i)
            ASSERT_TRUE (rising ? thisRound[i] >= thisRound[i - 1] : thisRound[i] <= thisRound[i - 1])
                << thisRound[i] << " arrived after " << thisRound[i - 1];
    }
}

TEST (RecallWhileLinked, ALostLinkLeavesTheInstanceHoldingNothing)
{
    auto instance = std::make_unique<LinkedInstance>();
    ASSERT_TRUE (instance->holdFirstUnit());
    auto processor = std::move (instance->processor);
    RecordingEditor editor;
    processor->editorOpened (editor);

    // The hub goes and does not come back: nothing can be held. The editor hears of the loss
    // once the instance has taken it in.
    instance.reset();
    ASSERT_TRUE (pollUntil ([&] { return editor.getView().status == HardwareView::Status::waitingForHub; }, 20s));
    EXPECT_EQ (editor.getView().target, unit1);
    EXPECT_FALSE (processor->isHoldingHardware());
    EXPECT_EQ (processor->getSelectedHardwareName(), unit1) << "kept, to be claimed again";
    processor->editorClosing();
}
