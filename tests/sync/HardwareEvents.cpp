#include "sync/HardwareEvents.h"

#include "support/MessagePump.h"

#include <thread>

using namespace std::chrono_literals;

HardwareEvents::HardwareEvents (WorldParts& parts)
    : world (parts)
{
}

void HardwareEvents::moveOnTheHardware()
{
    const auto unit = world.randomUnit();
    const auto control = int (world.random() % HubProtocol::numControls);
    const auto value = uint16_t (world.random() % 300); // past the end of some ranges: the instance corrects it
    world.hub->moveControl (unit, control, value);
    changedEverywhere();
    world.note ("hardware " + unit + " moves " + std::to_string (control) + " to " + std::to_string (value));
}

void HardwareEvents::moveDuringAutomation (int instance)
{
    // The hand turns the unit's knobs while the host plays automation on its audio thread.
    const auto unit = unitOf (instance);
    std::mt19937 audioRandom (world.random());
    auto& tree = world.instances[(size_t) instance]->getParameterTree();

    std::thread audio (
        [&tree, audioRandom]() mutable
        {
            for (int i = 0; i < 100; ++i)
                tree.getParameter (juce::String (int (audioRandom() % 22)))
                    ->setValueNotifyingHost (float (audioRandom() % 1000) / 999.0f);
        });

    for (int i = 0; i < 20; ++i)
        world.hub->moveControl (unit, int (world.random() % HubProtocol::numControls), uint16_t (world.random() % 300));

    audio.join();
    changedEverywhere();
    world.note ("hardware " + unit + " moves 20 controls while " + world.nameOf (instance) +
                "'s host plays automation");
}

void HardwareEvents::moveDuringAPersonsGesture (int instance)
{
    // A person holds a control of the editor, and moves it, while the same knob turns on the unit
    // the instance holds; an instance that holds none picks one first.
    const auto count = (int) world.instances.size();

    for (int i = 0; i < count && !world.instances[(size_t) instance]->isHoldingHardware(); ++i)
        instance = (instance + 1) % count;

    auto& processor = *world.instances[(size_t) instance];

    if (!processor.isHoldingHardware())
    {
        const auto unit = world.randomUnit();
        processor.hardwareSelected (unit);
        world.ledger.picked (instance, unit);
        world.note (world.nameOf (instance) + " picks " + unit);
        pumpMessagesUntil ([&] { return processor.isHoldingHardware(); }, 5s);
    }

    const auto unit = unitOf (instance);
    const auto control = int (world.random() % HubProtocol::numControls);
    auto* parameter = processor.getParameterTree().getParameter (juce::String (control));
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (float (world.random() % 1000) / 999.0f);
    const auto position = (uint16_t) processor.getParameterSet().read (control);
    const auto unitShows = [&]
    {
        const auto found = world.hub->findUnit (unit);
        return !processor.isHoldingHardware() || (found && found->controls[(size_t) control] == position);
    };

    // The unit has the person's value before its knob turns, and again once the moves have come.
    pumpMessagesUntil (unitShows, 2s);

    for (int i = 0; i < 5; ++i)
        world.hub->moveControl (unit, control, uint16_t (world.random() % 300));

    pumpMessagesUntil (unitShows, 2s);

    // The person moves the control once more before letting go, or lets go where it was held.
    const auto movesAgain = world.random() % 2 == 0;

    if (movesAgain)
        parameter->setValueNotifyingHost (float (world.random() % 1000) / 999.0f);

    parameter->endChangeGesture();
    world.slots.activeSlotOverwritten (instance);
    world.note (world.nameOf (instance) + " holds control " + std::to_string (control) + " while " + unit +
                " moves it" + (movesAgain ? ", and moves it again" : ""));
}

std::string HardwareEvents::unitOf (int instance)
{
    auto& processor = *world.instances[(size_t) instance];
    return processor.isHoldingHardware() ? processor.getSelectedHardwareName() : world.randomUnit();
}

void HardwareEvents::changedEverywhere()
{
    // The holder's slots take the moves as a host's change.
    for (int i = 0; i < (int) world.instances.size(); ++i)
        world.slots.changedByTheHost (i);
}
