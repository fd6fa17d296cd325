#include "sync/PromiseWorld.h"

#include "editor/SettingsText.h"
#include "presets/PresetFolder.h"
#include "support/HostStateBlob.h"
#include "support/Polling.h"
#include "support/SilentLink.h"

#include <algorithm>
#include <thread>

using namespace std::chrono_literals;

PromiseWorld::PromiseWorld (unsigned seedToUse)
    : seed (seedToUse),
      random (seedToUse)
{
    startHub();

    for (int i = 0; i < numInstances; ++i)
    {
        instances.push_back (
            std::make_unique<KolvarControlAudioProcessor> (reservedPort.getPort(), withQuickDeliveryTimeout()));
        sentValues.watch (*instances.back());
        restoreStateWithoutUnit (i);
    }
}

PromiseWorld::~PromiseWorld()
{
    for (auto& instance : instances)
    {
        sentValues.forget (*instance);
        instance.reset();
    }
}

void PromiseWorld::startHub()
{
    auto options = HubSimulator::onFreePort (numUnits);
    options.bindAddress = hubAddress;
    options.port = reservedPort.getPort();

    // The hub sees a dead connection end when it next writes to it, a meter reading to a holder,
    // and keeps its unit a while longer, as a hub slow to notice dead connections does.
    options.meterHz = 10;
    options.keepUnitsOfGoneClients = std::chrono::milliseconds (1500);
    options.scrambleSeed = seed * 7919u + unsigned (hubGeneration) + 1u;
    const auto generation = ++hubGeneration;

    hub = std::make_unique<HubSimulator> (options);
    hub->setMessageObserver ([this, generation] (int client, const HubFrameReader::Message& message)
                             { sentValues.received (generation, client, message); });
    hub->start();
}

void PromiseWorld::note (const std::string& event) { events.push_back (event); }

//==============================================================================
void PromiseWorld::runRandomEvent()
{
    const auto instance = randomInstance();

    switch (random() % 18)
    {
        case 0:
            changeParameters (instance, 1 + int (random() % 5));
            break;
        case 1:
            changeFromTwoThreads (instance);
            break;
        case 2:
            moveOnTheHardware();
            break;
        case 3:
            loadPreset (instance);
            break;
        case 4:
            savePreset (instance);
            break;
        case 5:
            restoreOwnState (instance);
            break;
        case 6:
            restoreAnotherInstancesState (instance);
            break;
        case 7:
            restoreStateWithoutUnit (instance);
            break;
        case 8:
        case 9:
            pickUnit (instance);
            break;
        case 10:
            unplugOrPlugIn();
            break;
        case 11:
            burstWhileTheHubStalls (instance);
            break;
        case 12:
            silenceTheLink (instance);
            break;
        case 13:
            answerAPickLate (instance);
            break;
        case 14:
            switchSlots (instance);
            break;
        case 15:
            copyToTheOtherSlot (instance);
            break;
        case 16:
            pasteSettings (instance);
            break;
        default:
            (random() % 3 == 0) ? restartHub() : changeParameters (instance, 1);
            break;
    }
}

void PromiseWorld::changeParameters (int instance, int count)
{
    auto& tree = instances[(size_t) instance]->getParameterTree();
    std::string changes;

    for (int i = 0; i < count; ++i)
    {
        const auto id = int (random() % HubProtocol::numControls);
        auto* parameter = tree.getParameter (juce::String (id));
        const auto value = int (random() % (unsigned) (parameter->getNormalisableRange().end + 1));
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
        changes += " " + std::to_string (id) + "=" + std::to_string (value);
    }

    note ("instance " + std::to_string (instance) + " changes" + changes);
}

void PromiseWorld::changeFromTwoThreads (int instance)
{
    // The host's automation on its audio thread, the user on the message thread, at once.
    note ("instance " + std::to_string (instance) + " changes from two threads at once:");
    std::mt19937 audioRandom (random());
    auto& tree = instances[(size_t) instance]->getParameterTree();

    std::thread audio (
        [&tree, audioRandom]() mutable
        {
            for (int i = 0; i < 200; ++i)
            {
                auto* parameter = tree.getParameter (juce::String (int (audioRandom() % 22)));
                parameter->setValueNotifyingHost (float (audioRandom() % 1000) / 999.0f);
            }
        });

    changeParameters (instance, 50);
    audio.join();
}

void PromiseWorld::moveOnTheHardware()
{
    const auto unit = randomUnit();
    const auto control = int (random() % HubProtocol::numControls);
    const auto value = uint16_t (random() % 300); // past the end of some ranges: the instance corrects it
    hub->moveControl (unit, control, value);
    note ("hardware " + unit + " moves " + std::to_string (control) + " to " + std::to_string (value));
}

void PromiseWorld::loadPreset (int instance)
{
    auto& presets = instances[(size_t) instance]->getPresetHandler();
    const auto names = presets.getPresetNames();
    const auto name = names[(int) (random() % (unsigned) names.size())];
    presets.loadPreset (name);
    note ("instance " + std::to_string (instance) + " loads preset " + name.toStdString());
}

void PromiseWorld::savePreset (int instance)
{
    const auto file = getPresetFolder()
                          .getChildFile ("Promise " + juce::String (seed))
                          .getChildFile ("Preset " + juce::String (++numPresetsSaved) + ".pvf");
    file.getParentDirectory().createDirectory();
    instances[(size_t) instance]->getPresetHandler().savePreset (file);
    note ("instance " + std::to_string (instance) + " saves " + file.getFileName().toStdString());
}

void PromiseWorld::restoreOwnState (int instance)
{
    expectedChoice.reset();
    auto& processor = *instances[(size_t) instance];
    const auto state = saveHostState (processor);
    changeParameters (instance, 3);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    note ("instance " + std::to_string (instance) + " restores the state it saved before those changes");
}

void PromiseWorld::restoreAnotherInstancesState (int instance)
{
    expectedChoice.reset();
    const auto other = (instance + 1 + int (random() % (numInstances - 1))) % numInstances;
    const auto state = saveHostState (*instances[(size_t) other]);
    instances[(size_t) instance]->setStateInformation (state.getData(), (int) state.getSize());
    note ("instance " + std::to_string (instance) + " restores the state of instance " + std::to_string (other) +
          ", naming " + instances[(size_t) other]->getSelectedHardwareName());
}

void PromiseWorld::restoreStateWithoutUnit (int instance)
{
    expectedChoice.reset();
    auto& processor = *instances[(size_t) instance];
    const auto state = makeHostStateBlob (processor.getParameterTree().copyState(), {}, 0, {});
    processor.setStateInformation (state.getData(), (int) state.getSize());
    note ("instance " + std::to_string (instance) + " restores a state naming no unit");
}

void PromiseWorld::pickUnit (int instance)
{
    expectedChoice.reset();
    const auto unit = randomUnit();
    instances[(size_t) instance]->hardwareSelected (unit);
    note ("instance " + std::to_string (instance) + " picks " + unit);
}

void PromiseWorld::unplugOrPlugIn()
{
    expectedChoice.reset();
    const auto unit = randomUnit();
    const auto found = hub->findUnit (unit);

    if (found && found->connected)
        hub->disconnectUnit (unit);
    else
        hub->reconnectUnit (unit);

    note ("hardware " + unit + (found && found->connected ? " unplugged" : " plugged in"));
}

void PromiseWorld::restartHub()
{
    hub.reset();
    note ("hub restarted (its units start over with their default values)");
    startHub();
}

void PromiseWorld::silenceTheLink (int instance)
{
    // Mostly an instance that holds a unit. Once no pick or claim is on its way, its choice must be
    // the same at the next quiet point, unless a pick, a restore or an unplugged unit may have
    // changed it meanwhile.
    const auto quiet = pollUntil ([this] { return isQuiet(); }, 20s);

    for (int i = 0; i < numInstances && !instances[(size_t) instance]->isHoldingHardware(); ++i)
        instance = (instance + 1) % numInstances;

    if (quiet)
        expectedChoice = { instance, instances[(size_t) instance]->getSelectedHardwareName(), "its link went silent" };

    hub->setReading (false);
    const auto lost = changeUntilTheLinkIsLost (*instances[(size_t) instance]);
    hub->setReading (true);

    note (
        "instance " + std::to_string (instance) + "'s link goes silent" +
        (lost ? " until the instance gives it up; the hub keeps its unit a while longer" : ", but is never given up"));
}

bool PromiseWorld::isQuiet() const
{
    const auto units = hub->getUnits();

    for (const auto& instance : instances)
    {
        const auto selected = instance->getSelectedHardwareName();
        const auto unit = std::find_if (units.begin(), units.end(), [&] (const auto& u) { return u.name == selected; });

        if (!instance->isHubRegistered() || instance->isClaimPending())
            return false;

        // A unit the instance believes it holds is its own at the hub too: a claim by another
        // instance may have taken it, with word of that still on its way.
        if (instance->isHoldingHardware() &&
            (unit == units.end() || unit->holderName != instance->getRegistrationName()))
            return false;

        // A selected unit that is there is held by its instance, or kept for a connection that has gone.
        if (!selected.empty() && unit != units.end() && unit->connected && !instance->isHoldingHardware() &&
            !(unit->holder != 0 && unit->holderName.empty()))
            return false;
    }

    return true;
}

void PromiseWorld::answerAPickLate (int instance)
{
    // The hub reads the pick only after something else has happened.
    expectedChoice.reset();
    hub->setReading (false);
    const auto unit = randomUnit();
    instances[(size_t) instance]->hardwareSelected (unit);
    note ("instance " + std::to_string (instance) + " picks " + unit + ", answered after what follows:");

    switch (random() % 4)
    {
        case 0:
            restoreStateWithoutUnit (instance);
            expectedChoice = { instance, "", "the late answer to its pick of " + unit };
            break;
        case 1:
            restoreAnotherInstancesState (instance);
            break;
        case 2:
            pickUnit (instance);
            break;
        default:
            pickUnit ((instance + 1) % numInstances);
            break;
    }

    hub->setReading (true);
}

void PromiseWorld::switchSlots (int instance)
{
    auto& slots = instances[(size_t) instance]->getSettingsCompare();
    const auto slot = otherSlot (slots.getActiveSlot());
    slots.select (slot);
    note ("instance " + std::to_string (instance) + " switches to slot " + slotName (slot));
}

void PromiseWorld::copyToTheOtherSlot (int instance)
{
    auto& slots = instances[(size_t) instance]->getSettingsCompare();
    slots.copyActiveToOther();
    note ("instance " + std::to_string (instance) + " copies slot " + slotName (slots.getActiveSlot()) +
          " to the other");
}

void PromiseWorld::pasteSettings (int instance)
{
    // Settings copied from another instance, whole or spoiled as a paste may spoil them.
    auto& processor = *instances[(size_t) instance];
    auto& source = *instances[(size_t) ((instance + 1) % numInstances)];
    auto text = SettingsText::make (source.getParameterTree(), source.getParameterSet().read(), {});
    const char* how[] = { "whole", "cut short", "with a value out of range", "of another product" };
    const auto spoiled = random() % 6;

    if (spoiled == 1)
        text = text.substring (0, int (random() % (unsigned) text.length()));
    else if (spoiled == 2)
        text = text.replace ("]\r\n", "9]\r\n", false);
    else if (spoiled == 3)
        text = text.replace (JucePlugin_Name, "Another Plug-in");

    const auto reading = SettingsText::read (text, processor.getParameterTree());

    if (reading.problem.isEmpty())
        processor.getSettingsCompare().paste (reading.values);

    note ("instance " + std::to_string (instance) + " pastes settings " + how[spoiled < 4 ? spoiled : 0] +
          (reading.problem.isEmpty() ? "" : ", refused"));
}

void PromiseWorld::burstWhileTheHubStalls (int instance)
{
    hub->setReading (false);
    changeParameters (instance, 2000);
    events.back() = "instance " + std::to_string (instance) + " makes 2000 changes while the hub stalls";
    hub->setReading (true);
}

//==============================================================================
std::string PromiseWorld::settle (std::chrono::milliseconds timeout)
{
    std::string breach;
    pollUntil ([&] { return (breach = describeBreach()).empty(); }, timeout);

    if (breach.empty())
        breach = sentValues.findValueOutOfOrder();

    return breach;
}

std::string PromiseWorld::describeBreach()
{
    const auto units = hub->getUnits();

    if (expectedChoice)
    {
        const auto& [instance, choice, after] = *expectedChoice;

        if (const auto selected = instances[(size_t) instance]->getSelectedHardwareName(); selected != choice)
            return "instance " + std::to_string (instance) + " chose '" + selected + "' after " + after +
                   ", though nothing since made '" + choice + "' other than its choice";
    }

    for (int i = 0; i < numInstances; ++i)
        if (auto breach = describeInstanceBreach (i, units); !breach.empty())
            return breach;

    return {};
}

std::string PromiseWorld::describeInstanceBreach (int instance, const std::vector<HubSimulator::Unit>& units)
{
    const auto& processor = *instances[(size_t) instance];
    const auto name = processor.getRegistrationName();
    const auto selected = processor.getSelectedHardwareName();
    const auto prefix = "instance " + std::to_string (instance) + " ";
    std::string heldAtHub;

    for (const auto& unit : units)
        if (unit.holderName == name)
            heldAtHub = unit.name;

    if (!heldAtHub.empty() && (heldAtHub != selected || !processor.isHoldingHardware()))
        return prefix + "shows '" + selected + "' while the hub gives it " + heldAtHub;

    if (heldAtHub.empty() && processor.isHoldingHardware())
        return prefix + "holds '" + selected + "' while the hub gives it nothing";

    const auto& slots = processor.getSettingsCompare();

    if (slots.getSettings (slots.getActiveSlot()).values != processor.getParameterSet().read())
        return prefix + "has other values in its active slot than in its parameters";

    for (const auto& unit : units)
    {
        if (unit.name == heldAtHub && unit.controls != valuesOf (instance))
            return prefix + "holds " + unit.name + ", which has other values";

        // A selected unit that is plugged in and free is claimed.
        if (unit.name == selected && unit.connected && unit.holder == 0)
            return prefix + "has not claimed " + selected + ", which is free";
    }

    return {};
}

HubSimulator::Controls PromiseWorld::valuesOf (int instance) const
{
    HubSimulator::Controls values {};
    auto& tree = instances[(size_t) instance]->getParameterTree();

    for (int id = 0; id < HubProtocol::numControls; ++id)
        values[(size_t) id] = (uint16_t) (int) *tree.getRawParameterValue (juce::String (id));

    return values;
}
