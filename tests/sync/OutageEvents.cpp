/*
 * Drives the outage events of a randomized world. Each event picks an instance, preferring one
 * that holds a unit, cuts its network until its link gives the connection up, runs what happens
 * while the link is down, mends the network and notes the event in words. The cut helper tells the
 * world's slots that the host changed the instance, and restore tells the slots and the ledger
 * about a restored state, so later checks expect both. endSilentConnections lets the hub see
 * silent connections end, one network at a time.
 */
#include "sync/OutageEvents.h"

#include "support/HostStateBlob.h"
#include "support/SilentLink.h"

using namespace std::chrono_literals;

OutageEvents::OutageEvents (WorldParts& parts)
    : world (parts)
{
}

void OutageEvents::silenceTheLink (int instance)
{
    // Preferring a holder makes the outage hit an instance whose unit the hub then keeps, whenever
    // any instance holds one.
    instance = preferHolding (instance);
    const auto lost = cut (instance);
    world.note (world.nameOf (instance) + "'s network goes silent" +
                (lost ? " until its link gives the connection up; the hub keeps it, and its unit, a while"
                      : ", but its link never gives the connection up"));
}

void OutageEvents::restoreDuringAnOutage (int instance)
{
    instance = preferHolding (instance);
    auto& processor = *world.instances[(size_t) instance];
    // Kind 0 restores the instance's own saved state, kind 1 another instance's saved state naming
    // that instance's unit, and kind 2 a state built from the current parameters that names no
    // unit; random() returning 7 gives 7 % 3 = 1, another instance's.
    const auto kind = world.random() % 3;
    const auto other = world.anotherInstance (instance);
    auto& source = kind == 1 ? *world.instances[(size_t) other] : processor;
    const auto unit = kind == 2 ? std::string() : source.getSelectedHardwareName();
    const auto state =
        kind == 2 ? makeHostStateBlob (processor.getParameterTree().copyState(), {}, 0, {}) : saveHostState (source);

    // The restore runs inside cut's meanwhile, so it lands after the link gave the connection up
    // and before the network is mended.
    cut (instance, [&] { restore (instance, state, unit); });
    const char* whose[] = { "its own state", "the state of another instance", "a state" };
    world.note (world.nameOf (instance) + "'s network goes silent; meanwhile the host restores " + whose[kind] +
                ", naming '" + unit + "'");
}

void OutageEvents::moveAwayAndBackWhileTheHubHangs (int instance)
{
    instance = preferHolding (instance);
    auto& processor = *world.instances[(size_t) instance];
    const auto held = processor.getSelectedHardwareName();
    // With nothing selected, a random unit is the one it goes back to, so the choice still moves
    // twice.
    const auto back = held.empty() ? world.randomUnit() : held;
    const auto away = world.randomUnit();
    const auto readsFirst = world.random() % 2 == 0;

    // The hub reads nothing; the picks wait in its connection, which outlives the link.
    world.hub->setReading (false);

    // Both picks are sent while the hub reads nothing, so they queue in the connection the hub
    // keeps after the link gives up; the ledger notes each pick in order.
    for (const auto& unit : { away, back })
    {
        processor.hardwareSelected (unit);
        world.ledger.picked (instance, unit);
    }

    cut (instance,
         [&]
         {
             if (readsFirst)
                 world.hub->setReading (true);
         });
    world.hub->setReading (true);
    world.note (world.nameOf (instance) + " picks " + away + ", then " + back + " again, while the hub hangs; " +
                "its network goes silent, and the hub reads again " + (readsFirst ? "before" : "after") +
                " it connects again");
}

void OutageEvents::claimDuringAnOutage (int instance)
{
    instance = preferHolding (instance);
    const auto other = world.anotherInstance (instance);
    auto& claimer = *world.instances[(size_t) other];
    const auto selected = world.instances[(size_t) instance]->getSelectedHardwareName();
    const auto unit = selected.empty() ? world.randomUnit() : selected;

    cut (instance,
         [&]
         {
             claimer.hardwareSelected (unit);
             world.ledger.picked (other, unit);
             // The result is not checked: the event goes on even if the claim has not landed
             // within 5 s.
             world.hub->waitForHolder (unit, claimer.getRegistrationName(), 5s);
         });
    world.note (world.nameOf (instance) + "'s network goes silent; meanwhile " + world.nameOf (other) + " picks " +
                unit);
}

void OutageEvents::endSilentConnections()
{
    for (size_t i = 0; i < world.networks.size(); ++i)
    {
        if (!world.networks[i]->hasSilentConnections())
            continue;

        // Chosen per network, so some silent connections end after their last message is read and
        // some before.
        const auto lastWords = world.random() % 2 == 0;
        world.networks[i]->endSilentConnections (lastWords);
        world.note ("the hub notices that " + world.nameOf ((int) i) + "'s silent connection died" +
                    (lastWords ? ", after reading what it sent last" : ""));
    }
}

//==============================================================================
bool OutageEvents::cut (int instance, const std::function<void()>& meanwhile)
{
    auto& network = *world.networks[(size_t) instance];
    network.cut();
    const auto lost = changeUntilTheLinkIsLost (*world.instances[(size_t) instance]);
    // Noted before meanwhile runs, so a restore there is recorded after this change.
    world.slots.changedByTheHost (instance);

    if (meanwhile)
        meanwhile();

    network.mend();
    // A false result still mends the network; only the note differs.
    return lost;
}

int OutageEvents::preferHolding (int instance) const
{
    const auto count = (int) world.instances.size();

    // Takes at most count steps round the instances; with 3 instances, given 2 and only 0 holding,
    // it checks 2, moves to 0 and stops. If none hold, it ends back at the given index.
    for (int i = 0; i < count && !world.instances[(size_t) instance]->isHoldingHardware(); ++i)
        instance = (instance + 1) % count;

    return instance;
}

void OutageEvents::restore (int instance, const juce::MemoryBlock& state, const std::string& unit)
{
    world.instances[(size_t) instance]->setStateInformation (state.getData(), (int) state.getSize());
    world.slots.restored (instance);
    world.ledger.chosen (instance, unit);
}
