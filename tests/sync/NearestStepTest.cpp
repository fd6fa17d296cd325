// Hosts hand a stepped parameter its value as a normalised number, often written with few digits
// (automation in session files, control-surface protocols): every such value is the nearest step,
// and the same step wherever it is read: in the parameter, in the change sent to the unit, and in
// the set of every value that follows a grant.

#include "ScriptedHubSession.h"
#include "plugin/KolvarParameterTable.h"
#include "support/HostWriting.h"
#include "support/Polling.h"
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

// As filed: Threshold and Makeup Gain set as step / maximum written with six digits; the link is
// lost (a pulled cable, a hub restart), and once the unit is granted again the set of every value
// gives it the instance's steps.
TEST (NearestStep, AfterAReconnectTheUnitGetsTheInstancesSteps)
{
    ScriptedHubSession session;
    ASSERT_TRUE (session.start());
    session.holdUnit();

    const HostWriting sixDigits { 6 };
    const auto& parameters = session.processor->getParameterSet();
    parameters[21].setValueNotifyingHost (sixDigits.write (30, 255));
    parameters[18].setValueNotifyingHost (sixDigits.write (7, 12));

    session.hub.closeConnection();
    ASSERT_TRUE (session.hub.waitForMessages ("PLUG", 2, 10s));
    ASSERT_TRUE (pollUntil ([&] { return session.processor->isHubRegistered(); }, 10s));
    session.holdUnit();

    const auto controls = session.hub.getMessages ("CTRL");
    ASSERT_GE (controls.size(), (size_t) numParameters);
    const auto setOfEveryValue = controls.end() - numParameters;
    EXPECT_EQ (setOfEveryValue[21].message.id, 30);
    EXPECT_EQ (setOfEveryValue[18].message.id, 7);
    EXPECT_EQ (parameters.read (21), 30);
    EXPECT_EQ (parameters.read (18), 7);
}
