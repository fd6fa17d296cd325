// The A/B settings slots reached from four threads at once: switches, copies and pastes on the
// message thread, the host restoring and saving states on its own thread and undoing and redoing
// the switches and pastes on another, automation on the audio thread. Nothing may hang, the ThreadSanitizer run
// (tools/tsan/run-thread-tests.sh) sees every unguarded access, and once the threads stop the held unit ends with the
// active slot's values.

#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/HostStateBlob.h"
#include "support/MessagePump.h"
#include "support/Polling.h"
#include "support/ReservedPort.h"
#include "support/UndoHost.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace std::chrono_literals;

namespace
{
using Values = ParameterSet::Values;

// Each control is drawn from 0 to its table maximum inclusive: with a maximum of 3, random() % 4
// gives 0 to 3.
Values randomValues (std::mt19937& random)
{
    Values values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = int (random() % unsigned (KolvarParameterTable::entries[i].maximum + 1));
    return values;
}

/** States naming the unit, with A or B active and slots of random values, saved by another instance. */
std::vector<juce::MemoryBlock> makeStates (const std::string& unit, std::mt19937& random)
{
    // The states are made by a separate instance on the reserved noHub port, so only their bytes
    // reach the processor under test.
    const ReservedPort noHub;
    KolvarControlAudioProcessor source (noHub.getPort());
    // Restoring a blob that names the unit makes every state saved from source name it too.
    const auto named = makeHostStateBlob (source.getParameterTree().copyState(), unit, 0, "-Init-");
    source.setStateInformation (named.getData(), (int) named.getSize());
    std::vector<juce::MemoryBlock> states;

    // Each round pastes random values and then switches slot, so the eight saved states alternate
    // which slot is active.
    for (int i = 0; i < 8; ++i)
    {
        source.getSettingsCompare().paste (randomValues (random));
        source.getSettingsCompare().select (otherSlot (source.getSettingsCompare().getActiveSlot()));
        states.push_back (saveHostState (source));
    }

    return states;
}
} // namespace

TEST (SettingsSlotsRace, SwitchesCopiesAndPastesWhileTheHostRestoresUndoesAndAutomatesEndInStep)
{
    // The fixed seed repeats the message thread's choices and the other threads' seeds on every
    // run; the interleaving across threads still varies.
    std::mt19937 random (27);
    HubSimulator hub (HubSimulator::onFreePort (1));
    hub.start();
    const auto unit = HubSimulator::makeUnitNames (1).front();
    const auto states = makeStates (unit, random);

    KolvarControlAudioProcessor processor (hub.getPort());
    // Restoring the first state names the unit to this instance, and the poll below waits for it
    // to be held.
    processor.setStateInformation (states[0].getData(), (int) states[0].getSize());
    auto& slots = processor.getSettingsCompare();
    UndoHost undoHost (processor);

    // True only when the hub knows the unit, each of its controls equals the processor's parameter
    // value, it has a nonzero holder and the processor reports holding hardware. The found check
    // in the loop skips the comparison when the unit is absent.
    const auto unitHoldsTheValues = [&]
    {
        const auto found = hub.findUnit (unit);
        const auto values = processor.getParameterSet().read();

        for (size_t id = 0; found && id < values.size(); ++id)
            if (found->controls[id] != (uint16_t) values[id])
                return false;

        return found && found->holder != 0 && processor.isHoldingHardware();
    };
    ASSERT_TRUE (pollUntil (unitHoldsTheValues, 20s)) << "the restored unit is held";

    {
        const Watchdog watchdog (120s, "slot switches racing restores and automation");
        // One flag ends all three threads; the message thread clears it after its thousand events.
        std::atomic<bool> running { true };

        std::thread host (
            [&]
            {
                // Cycles through the states in order, so successive restores flip the active slot
                // while the message thread switches it too.
                for (size_t round = 0; running; ++round)
                {
                    const auto& state = states[round % states.size()];
                    processor.setStateInformation (state.getData(), (int) state.getSize());
                    saveHostState (processor);
                }
            });

        // Each thread gets its own generator, seeded from random here before the thread starts,
        // because a std::mt19937 must not be used from several threads without a lock.
        std::thread undoing (
            [&, undoRandom = std::mt19937 (random())]() mutable
            {
                while (running)
                    undoRandom() % 2 == 0 ? undoHost.undo() : undoHost.redo();
            });

        std::thread audio (
            [&, audioRandom = std::mt19937 (random())]() mutable
            {
                while (running)
                {
                    // One of the first 22 parameters is set to k / 999 for k from 0 to 999, so
                    // both 0.0 and 1.0 are reached.
                    auto& parameter = processor.getParameterSet()[int (audioRandom() % 22)];
                    parameter.setValueNotifyingHost (float (audioRandom() % 1000) / 999.0f);
                }
            });

        for (int event = 0; event < 1000; ++event)
        {
            switch (random() % 3)
            {
                case 0:
                    slots.select (otherSlot (slots.getActiveSlot()));
                    break;
                case 1:
                    slots.copyActiveToOther();
                    break;
                default:
                    slots.paste (randomValues (random));
                    break;
            }

            // Events 0, 10, 20 and so on run queued message-thread work, so its callbacks
            // interleave with the race.
            if (event % 10 == 0)
            {
                EXPECT_TRUE (pumpPendingMessages());
            }
        }

        // The flag must be cleared before the joins, or each thread would loop forever.
        running = false;
        host.join();
        undoing.join();
        audio.join();
    }

    // After the threads stop, the unit must settle again, and the parameters must equal the active
    // slot.
    EXPECT_TRUE (pollUntil (unitHoldsTheValues, 20s)) << "the unit ends with the active slot's values";
    EXPECT_EQ (slots.getSettings (slots.getActiveSlot()).values, processor.getParameterSet().read());

    const auto other = slots.getSettings (otherSlot (slots.getActiveSlot())).values;

    // The other slot's values are unknown after copies, pastes and restores, so only their range
    // is checked.
    for (size_t id = 0; id < other.size(); ++id)
        EXPECT_TRUE (other[id] >= 0 && other[id] <= KolvarParameterTable::entries[id].maximum) << "control " << id;
}
