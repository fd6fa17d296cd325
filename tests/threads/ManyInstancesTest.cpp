// Sixteen instances in one process, each holding its own unit of one hub, under bursts of
// changes made from the host side and on the hardware at the same time. Every value must reach
// the other side once and in order, and every unit must end with its instance's values.

#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/Polling.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace
{
constexpr int numInstances = 16;
constexpr int burstLength = 200;

// The host automates two controls, the hardware moves two others.
constexpr int hostControls[] = { 18, 20 };
constexpr int hardwareControls[] = { 21, 14 };

/** The i-th value of a burst on one control: never equal to the one before, nor to the default. */
uint16_t burstValue (int control, int instance, int step)
{
    switch (control)
    {
        case 18:
            return (uint16_t) ((step + instance) % 12 + 1);
        case 20:
            return (uint16_t) ((step + instance) % 7 + 1);
        case 21:
            return (uint16_t) ((step + 3 * instance) % 120 + 1);
        default:
            return (uint16_t) ((step + instance) % 5 + 7);
    }
}

std::vector<uint16_t> burstOf (int control, int instance)
{
    std::vector<uint16_t> values;

    for (int step = 0; step < burstLength; ++step)
        values.push_back (burstValue (control, instance, step));

    return values;
}

float valueOf (KolvarControlAudioProcessor& processor, int id)
{
    return *processor.getParameterTree().getRawParameterValue (juce::String (id));
}

/** Every "CTRL" value the hub receives while recording, by client and control. */
class ControlLog
{
public:
    void record (int client, const HubFrameReader::Message& message)
    {
        if (message.tag != "CTRL" || !recording)
            return;

        const std::lock_guard<std::mutex> held (lock);
        values[{ client, message.control }].push_back (message.id);
    }

    void start() { recording = true; }

    std::vector<uint16_t> get (int client, int control)
    {
        const std::lock_guard<std::mutex> held (lock);
        return values[{ client, (uint8_t) control }];
    }

private:
    std::atomic<bool> recording { false };
    std::mutex lock;
    std::map<std::pair<int, uint8_t>, std::vector<uint16_t>> values;
};
} // namespace

TEST (ManyInstances, SixteenUnitsStayInStepUnderBurstsFromBothSides)
{
    const auto unitNames = HubSimulator::makeUnitNames (numInstances);
    ControlLog log;
    HubSimulator hub (HubSimulator::onFreePort (numInstances));
    hub.setMessageObserver ([&log] (int client, const HubFrameReader::Message& message)
                            { log.record (client, message); });
    hub.start();

    std::vector<std::unique_ptr<KolvarControlAudioProcessor>> processors;

    for (int i = 0; i < numInstances; ++i)
    {
        processors.push_back (std::make_unique<KolvarControlAudioProcessor> (hub.getPort()));
        processors.back()->setStateInformation (nullptr, 0);

        // The threshold is the last control of the dump after a claim: once the unit has taken
        // it, the whole dump has arrived.
        auto* threshold = processors.back()->getParameterTree().getParameter ("21");
        threshold->setValueNotifyingHost (threshold->convertTo0to1 ((float) (200 + i)));
    }

    ASSERT_TRUE (hub.waitForRegisteredClients (numInstances, 20s));

    for (int i = 0; i < numInstances; ++i)
        processors[(size_t) i]->hardwareSelected (unitNames[(size_t) i]);

    const auto unitMatches = [&] (int i)
    {
        const auto unit = hub.findUnit (unitNames[(size_t) i]);

        for (int id = 0; unit && id < 22; ++id)
            if (unit->controls[(size_t) id] != (uint16_t) valueOf (*processors[(size_t) i], id))
                return false;

        return unit && unit->holder != 0;
    };

    const auto allMatch = [&]
    {
        for (int i = 0; i < numInstances; ++i)
            if (!unitMatches (i) || processors[(size_t) i]->getSelectedHardwareName() != unitNames[(size_t) i])
                return false;

        return true;
    };

    ASSERT_TRUE (hub.waitUntil (allMatch, 20s)) << "every instance holds its unit";
    log.start();

    // Both sides change a value on every instance about once a millisecond, as a host's blocks do.
    std::thread host (
        [&]
        {
            for (int step = 0; step < burstLength; ++step, std::this_thread::sleep_for (1ms))
                for (int i = 0; i < numInstances; ++i)
                    for (auto control : hostControls)
                    {
                        auto* parameter =
                            processors[(size_t) i]->getParameterTree().getParameter (juce::String (control));
                        parameter->setValueNotifyingHost (parameter->convertTo0to1 (burstValue (control, i, step)));
                    }
        });

    std::thread hardware (
        [&]
        {
            for (int step = 0; step < burstLength; ++step, std::this_thread::sleep_for (1ms))
                for (int i = 0; i < numInstances; ++i)
                    for (auto control : hardwareControls)
                        hub.moveControl (unitNames[(size_t) i], control, burstValue (control, i, step));
        });

    host.join();
    hardware.join();

    // Every change has come through once the hub has seen all of them and the units match.
    const auto holderOf = [&] (int i)
    {
        return hub.findUnit (unitNames[(size_t) i])->holder;
    };
    const auto everythingArrived = [&]
    {
        for (int i = 0; i < numInstances; ++i)
            for (auto control : { 18, 20, 21, 14 })
                if (log.get (holderOf (i), control).size() < (size_t) burstLength)
                    return false;

        return allMatch();
    };

    pollUntil (everythingArrived, 60s);

    for (int i = 0; i < numInstances; ++i)
    {
        const auto client = holderOf (i);
        EXPECT_TRUE (unitMatches (i)) << "instance " << i;

        // The host's changes arrive as made; each hardware move comes back once, in order.
        for (auto control : hostControls)
            EXPECT_EQ (log.get (client, control), burstOf (control, i)) << "instance " << i << ", control " << control;

        for (auto control : hardwareControls)
            EXPECT_EQ (log.get (client, control), burstOf (control, i)) << "instance " << i << ", control " << control;
    }
}
