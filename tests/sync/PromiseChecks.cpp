/*
 * Checks the promises every instance keeps once the world has settled. settle first waits, with
 * the message queue running, until no instance breaches a promise against the hub's units, then
 * asks the ledger about each choice, compares instance 0's long-open editor with one opened now,
 * and last asks the sent-value log for a value sent out of order. The first breach found is
 * returned as a sentence; an empty string means every check passed.
 */
#include "sync/PromiseChecks.h"

#include "support/EditorSnapshot.h"
#include "support/MessagePump.h"

PromiseChecks::PromiseChecks (WorldParts& partsToCheck, SentValueLog& sentValueLog)
    : parts (partsToCheck),
      sentValues (sentValueLog)
{
}

std::string PromiseChecks::settle (std::chrono::milliseconds timeout, juce::AudioProcessorEditor& editor)
{
    // One deadline for both waits: the editor check gets what time is left, but never less than
    // 100 ms.
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    // Waits with the message queue running: a wait for a lost connection ends there, and the editor
    // shows what it is told there.
    std::string breach;
    // If the wait runs out, breach keeps the last description, and every later check is skipped
    // because each runs only while breach is empty.
    pumpMessagesUntil ([&] { return (breach = describeBreach()).empty(); }, timeout);

    for (int i = 0; i < (int) parts.instances.size() && breach.empty(); ++i)
        breach = parts.ledger.check (i, instance (i).getRegistrationName(), instance (i).getSelectedHardwareName());

    if (breach.empty())
    {
        pumpMessagesUntil (
            [&]
            {
                // A fresh editor is opened on each poll, so the comparison uses what instance 0
                // shows at that moment.
                const auto now = EditorSnapshot::openNow (instance (0), unconnected);
                const auto shownNow = EditorSnapshot::describe (*now);
                const auto shownAllAlong = EditorSnapshot::describe (editor);
                breach = shownNow == shownAllAlong ? std::string()
                                                   : "instance 0's editor shows " + shownAllAlong +
                                                         "; an editor opened now shows " + shownNow;
                return breach.empty();
            },
            std::max (std::chrono::milliseconds (100), std::chrono::duration_cast<std::chrono::milliseconds> (
                                                           deadline - std::chrono::steady_clock::now())));
    }

    if (breach.empty())
        breach = sentValues.findValueOutOfOrder();

    return breach;
}

std::string PromiseChecks::describeBreach()
{
    const auto units = parts.hub->getUnits();

    for (int i = 0; i < (int) parts.instances.size(); ++i)
        if (auto breach = describeInstanceBreach (i, units); !breach.empty())
            return breach;

    return {};
}

std::string PromiseChecks::describeInstanceBreach (int index, const std::vector<HubSimulator::Unit>& units)
{
    auto& processor = instance (index);
    const auto name = processor.getRegistrationName();
    const auto selected = processor.getSelectedHardwareName();
    const auto prefix = parts.nameOf (index) + " ";
    std::string heldAtHub;

    // Registering, a pending claim and waiting for a lost connection's unit count as unsettled, so
    // settle keeps pumping until they pass.
    if (!processor.isHubRegistered() || processor.isClaimPending())
        return prefix + "is not registered, or waits for the answer to a claim";

    if (processor.getHardwareView().status == HardwareView::Status::unitHeldByLostConnection)
        return prefix + "waits for a unit its lost connection may hold";

    // Should several units name this instance as holder, the last one in the hub's list is
    // compared.
    for (const auto& unit : units)
        if (unit.holderName == name)
            heldAtHub = unit.name;

    if (!heldAtHub.empty() && (heldAtHub != selected || !processor.isHoldingHardware()))
        return prefix + "shows '" + selected + "' while the hub gives it " + heldAtHub;

    if (heldAtHub.empty() && processor.isHoldingHardware())
        return prefix + "holds '" + selected + "' while the hub gives it nothing";

    if (auto breach = parts.slots.describeBreach (index); !breach.empty())
        return prefix + breach;

    for (const auto& unit : units)
    {
        // Only the held unit must carry the instance's values; a selected unit that is connected
        // and free means a claim is still owed.
        if (unit.name == heldAtHub && unit.controls != valuesOf (index))
            return prefix + "holds " + unit.name + ", which has other values";

        // A selected unit that is plugged in and free is claimed.
        if (unit.name == selected && unit.connected && unit.holder == 0)
            return prefix + "has not claimed " + selected + ", which is free";
    }

    return {};
}

HubSimulator::Controls PromiseChecks::valuesOf (int index)
{
    HubSimulator::Controls values {};
    auto& tree = instance (index).getParameterTree();

    // Each raw value goes through int to uint16_t, so 200.0 becomes 200 for comparison with the
    // hub's controls.
    for (int id = 0; id < HubProtocol::numControls; ++id)
        values[(size_t) id] = (uint16_t) (int) *tree.getRawParameterValue (juce::String (id));

    return values;
}
