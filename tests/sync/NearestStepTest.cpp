// Hosts hand a stepped parameter its value as a normalised number, often written with few digits
// (automation in session files, control-surface protocols): every such value is the nearest step,
// and the same step wherever it is read: in the parameter, in the change sent to the unit, and in
// the set of every value that follows a grant.

#include "ScriptedHubSession.h"
#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarParameterTable.h"
#include "support/HostWriting.h"
#include "support/HubAddressSetting.h"
#include "support/ReservedPort.h"
#include "support/StepMisses.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>

using namespace std::chrono_literals;

namespace
{
constexpr int numParameters = KolvarParameterTable::numParameters;

int maximumOf (int index) { return KolvarParameterTable::entries[(size_t) index].maximum; }

/** The control changes a scripted hub receives, taken as they arrive. */
class ControlRecorder
{
public:
    explicit ControlRecorder (RawTestHub& hub)
    {
        hub.setResponder (
            [this] (RawTestHub& h, const RawTestHub::Message& message)
            {
                if (message.tag == "PLUG")
                    h.sendRegistration (message.name, message.id);

                if (message.tag != "CTRL")
                    return;

                const std::lock_guard<std::mutex> guard (lock);
                received.push_back (message);
                arrived.notify_all();
            });
    }

    /** Waits until that many have arrived, and takes them. */
    std::optional<std::vector<RawTestHub::Message>> take (size_t count)
    {
        std::unique_lock<std::mutex> guard (lock);

        if (!arrived.wait_for (guard, 5s, [&] { return received.size() >= count; }))
            return std::nullopt;

        return std::exchange (received, {});
    }

private:
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<RawTestHub::Message> received;
};
} // namespace

// Round r sets every parameter to step r mod (maximum + 1), written one way for 256 rounds, then
// the next way: every step of every parameter in every writing, and each parameter changes in
// every round, so that each round sends it on its own. Then the hub grants the unit again, and
// the set of every value follows the changes.
TEST (NearestStep, EveryStepWrittenAsHostsWriteItComesBackEverywhere)
{
    ScriptedHubSession session;
    ASSERT_TRUE (session.start());
    session.holdUnit();
    ControlRecorder recorder (session.hub);

    const auto& parameters = session.processor->getParameterSet();
    StepMisses misses;
    int round = 0;

    for (const auto& writing : HostWriting::all)
    {
        for (int roundOfWriting = 0; roundOfWriting < 256; ++roundOfWriting, ++round)
        {
            std::array<int, numParameters> steps {};

            for (int i = 0; i < numParameters; ++i)
            {
                steps[(size_t) i] = round % (maximumOf (i) + 1);
                parameters[i].setValueNotifyingHost (writing.write (steps[(size_t) i], maximumOf (i)));
            }

            session.hub.send (ScriptedHubSession::entry ("HATG", ScriptedHubSession::unit, 1));
            const auto controls = recorder.take (2 * numParameters);
            ASSERT_TRUE (controls) << "round " << round << ": the changes and the set never all arrived";

            for (int i = 0; i < numParameters; ++i)
            {
                const auto step = steps[(size_t) i];
                const auto& single = (*controls)[(size_t) i];
                const auto& inSet = (*controls)[numParameters + (size_t) i];
                ASSERT_EQ (single.control, i);
                ASSERT_EQ (inSet.control, i);

                misses.check ("parameter", writing, i, step, parameters.read (i));
                misses.check ("single change", writing, i, step, single.id);
                misses.check ("set of every value", writing, i, step, inSet.id);
            }
        }
    }

    EXPECT_TRUE (misses.empty()) << misses.describe();
}

// As filed: Threshold and Makeup Gain set as step / maximum written with six digits; the hub
// restarts, its unit starting over from its defaults, and once the unit is granted again it ends
// with the instance's steps.
TEST (NearestStep, AfterAReconnectTheUnitEndsWithTheInstancesSteps)
{
    // The port is held on 127.0.0.1 for the whole test, so that no other hub takes it while this
    // one restarts; the hub listens on a loopback address of its own, stored for the instance.
    const ReservedPort reserved;
    auto options = HubSimulator::onFreePort (1);
    options.port = reserved.getPort();
    options.bindAddress = "127.61.0.4";
    storeHubAddress (options.bindAddress);
    auto hub = std::make_unique<HubSimulator> (options);
    hub->start();

    KolvarControlAudioProcessor processor (reserved.getPort());
    juce::MemoryBlock state;
    processor.getStateInformation (state); // starts the link
    ASSERT_TRUE (hub->waitForRegisteredClients (1, 10s));
    processor.hardwareSelected ("Kolvar-001");
    ASSERT_TRUE (hub->waitForHolder ("Kolvar-001", processor.getRegistrationName(), 10s));

    const HostWriting sixDigits { 6 };
    const auto& parameters = processor.getParameterSet();
    parameters[21].setValueNotifyingHost (sixDigits.write (30, 255));
    parameters[18].setValueNotifyingHost (sixDigits.write (7, 12));
    ASSERT_TRUE (hub->waitForControl ("Kolvar-001", 18, 7, 10s));

    hub.reset();
    hub = std::make_unique<HubSimulator> (options);
    hub->start();

    // The set of every value moves both at once, away from the defaults the unit started over with.
    const auto defaults = HubSimulator::getDefaultControls();
    ASSERT_TRUE (hub->waitUntil (
        [&]
        {
            const auto unit = hub->findUnit ("Kolvar-001");
            return unit && unit->holderName == processor.getRegistrationName() && unit->controls[21] != defaults[21];
        },
        10s));
    const auto unit = hub->findUnit ("Kolvar-001");
    EXPECT_EQ (unit->controls[21], 30);
    EXPECT_EQ (unit->controls[18], 7);
    EXPECT_EQ (parameters.read (21), 30);
    EXPECT_EQ (parameters.read (18), 7);
}
