/*
 * Builds three plugin instances, each reaching a simulated hub through a network of its own, and
 * drives them with events chosen by the seeded generator in parts. Each event acts on an instance,
 * on the hub or on instance 0's editor. It then tells the slot records or the ledger what should
 * now hold, and writes a note. settle hands those expectations to PromiseChecks. The hub can be
 * replaced, so each hub gets a generation number that tags every message its observer reports.
 */
#include "sync/PromiseWorld.h"

#include "app/KolvarControlPlugin.h"
#include "controls/PvnDropDownBox.h"
#include "editor/ComponentSearch.h"
#include "editor/PvnSettingsDialog.h"
#include "presets/PresetFolder.h"
#include "support/HostStateBlob.h"
#include "support/HostWriting.h"
#include "support/MessagePump.h"
#include "support/SilentLink.h"
#include "sync/HostUiThreadChannel.h"

#include <algorithm>
#include <thread>

using namespace std::chrono_literals;

// parts is built from the seed before the body runs, so every random choice, here and in later
// events, comes from one sequence fixed by the seed.
PromiseWorld::PromiseWorld (unsigned seedToUse)
    : seed (seedToUse),
      parts (seedToUse, numInstances, numUnits)
{
    // The hub is listening before any instance exists, so the connections the instances open have
    // something to reach.
    startHub();

    for (int i = 0; i < numInstances; ++i)
    {
        // Each instance reaches the hub over a network of its own, which can go silent.
        parts.networks.push_back (std::make_unique<LinkCutter> (
            hubAddress, reservedPort.getPort(), std::vector<std::string> { hubAddress, otherHubAddress }));
        // Each instance is given the network's port, not the hub's, so all its traffic passes
        // through the cutter that can silence it.
        const auto port = parts.networks.back()->getPort();
        const auto timings = withQuickDeliveryTimeout();
        // Only instance 0 is made as KolvarControlPlugin; it is the one whose editor is opened
        // below.
        parts.instances.push_back (i == 0 ? std::make_unique<KolvarControlPlugin> (port, timings)
                                          : std::make_unique<KolvarControlAudioProcessor> (port, timings));
        parts.slots.add (instance (i));
        sentValues.watch (instance (i));
        // Each instance starts from its own parameters with no unit named, and the ledger learns
        // this through restore.
        restoreStateWithoutUnit (i);
    }

    // Made once and kept open until the destructor, so the checks can compare it with an editor
    // opened at the moment of checking.
    editor.reset (instance (0).createEditor());

    // The first instance's host takes the unit's moves as gestures on a thread of its own.
    auto& gestures = instance (0).getHardwareGestures();
    // From here on, unit moves reach instance 0 through this channel, unlike the other instances.
    gestures.useChannel (std::make_unique<HostUiThreadChannel> (gestures));
}

// The editor goes before its processor, the slot records let go of the instances before they are
// destroyed, and the log stops watching each instance before it is freed.
PromiseWorld::~PromiseWorld()
{
    editor.reset();
    parts.slots.clear();

    for (auto& processor : parts.instances)
    {
        sentValues.forget (*processor);
        processor.reset();
    }

    // Handles messages still queued by the objects just destroyed, before the remaining members
    // go.
    pumpPendingMessages();
}

void PromiseWorld::startHub()
{
    // Starts from the free-port options for numUnits units, then fixes address and port, so every
    // restarted hub is found at the same place.
    auto options = HubSimulator::onFreePort (numUnits);
    options.bindAddress = hubAddress;
    options.port = reservedPort.getPort();

    // The hub keeps the unit of a connection that ends a while longer, as a hub slow to notice
    // dead connections does, and sees a dead one end when it next writes to it (a meter reading).
    options.meterHz = 10;
    options.keepUnitsOfGoneClients = std::chrono::milliseconds (1500);
    // Depends on both the seed and the generation, so a restarted hub scrambles differently from
    // the one before, while a seed still repeats its run; e.g. seed 2 with generation 0 gives
    // 2*7919+0+1 = 15839.
    options.scrambleSeed = seed * 7919u + unsigned (hubGeneration) + 1u;
    // The first hub gets 1, the next after a restart 2; the observer captures it by value, so the
    // log and ledger learn which hub each message came from.
    const auto generation = ++hubGeneration;

    parts.hub = std::make_unique<HubSimulator> (options);
    parts.hub->setMessageObserver (
        [this, generation] (int client, const HubFrameReader::Message& message)
        {
            sentValues.received (generation, client, message);
            parts.ledger.received (generation, client, message);
        });
    // Started only once the observer is set, so every message the hub takes in is reported.
    parts.hub->start();
}

//==============================================================================
void PromiseWorld::runRandomEvent()
{
    // Connections left silent by an earlier event are ended before anything else happens.
    outages.endSilentConnections();
    // Drawn for every event, even those that act on no instance, so the draws that follow do not
    // depend on which event came up.
    const auto index = parts.randomInstance();

    // clang-format off
    switch (parts.random() % 29)
    {
        case 0:  changeParameters (index, 1 + int (parts.random() % 5)); break;
        case 1:  changeFromTwoThreads (index); break;
        case 2:  hardware.moveOnTheHardware(); break;
        case 3:  loadPreset (index); break;
        case 4:  savePreset (index); break;
        case 5:  restoreOwnState (index); break;
        case 6:  restoreAnotherInstancesState (index); break;
        case 7:  restoreStateWithoutUnit (index); break;
        case 8:
        case 9:  pickUnit (index); break;
        case 10: unplugOrPlugIn(); break;
        case 11: burstWhileTheHubStalls (index); break;
        case 12: outages.silenceTheLink (index); break;
        case 13: answerAPickLate (index); break;
        case 14: compare.switchSlots (index); break;
        case 15: compare.copyToTheOtherSlot (index); break;
        case 16: compare.pasteSettings (index); break;
        case 17: compare.undoOrRedo (index, parts.random() % 2 == 0); break;
        case 18: compare.compareAndUndo (index, 2 + int (parts.random() % 5)); break;
        case 19: outages.restoreDuringAnOutage (index); break;
        case 20: outages.moveAwayAndBackWhileTheHubHangs (index); break;
        case 21: outages.claimDuringAnOutage (index); break;
        case 22: unplugWhileTheSelectorIsOpen(); break;
        case 23: restartHub(); break;
        case 24: hardware.moveDuringAutomation (index); break;
        case 25: hardware.moveDuringAPersonsGesture (index); break;
        case 26: saveTheHubsOtherAddress(); break;
        default: changeParameters (index, 1); break;
    }
    // clang-format on
}

void PromiseWorld::changeParameters (int index, int count)
{
    auto& tree = instance (index).getParameterTree();
    std::string changes;

    for (int i = 0; i < count; ++i)
    {
        // Control ids run from 0 to numControls-1 and double as the parameter ids in the tree.
        const auto id = int (parts.random() % HubProtocol::numControls);
        auto* parameter = tree.getParameter (juce::String (id));
        const auto maximum = KolvarParameterTable::entries[(size_t) id].maximum;
        // Uniform over 0 to maximum inclusive; e.g. maximum 7 takes parts.random() % 8.
        const auto value = int (parts.random() % (unsigned) (maximum + 1));
        // The integer is turned into the normalised value by one randomly chosen HostWriting, as
        // one kind of host would write it.
        const auto& writing = HostWriting::all[parts.random() % HostWriting::all.size()];
        parameter->setValueNotifyingHost (writing.write (value, maximum)); // as hosts hand it
        changes += " " + std::to_string (id) + "=" + std::to_string (value);
    }

    // The slot records hear of the changes once per call, after all count changes are made.
    parts.slots.changedByTheHost (index);
    parts.note (parts.nameOf (index) + " changes" + changes);
}

void PromiseWorld::changeFromTwoThreads (int index)
{
    // The host's automation on its audio thread, the user on the message thread, at once.
    parts.note (parts.nameOf (index) + " changes from two threads at once:");
    // The audio thread gets its own generator, seeded from the shared one, so it never draws from
    // parts.random() while the message thread does.
    std::mt19937 audioRandom (parts.random());
    auto& tree = instance (index).getParameterTree();

    std::thread audio (
        [&tree, audioRandom]() mutable
        {
            // Ids 0 to 21 with values k/999 for k from 0 to 999, so both ends are reached: k = 999
            // gives exactly 1.0f.
            for (int i = 0; i < 200; ++i)
            {
                auto* parameter = tree.getParameter (juce::String (int (audioRandom() % 22)));
                parameter->setValueNotifyingHost (float (audioRandom() % 1000) / 999.0f);
            }
        });

    // The 50 message-thread changes run while the audio thread is still writing; join waits for it
    // before the event ends.
    changeParameters (index, 50);
    audio.join();
}

void PromiseWorld::loadPreset (int index)
{
    auto& presets = instance (index).getPresetHandler();
    const auto names = presets.getPresetNames();
    // Needs at least one preset name, since the draw is taken modulo the list's size.
    const auto name = names[(int) (parts.random() % (unsigned) names.size())];
    presets.loadPreset (name);
    // A load overwrites the active slot only, and that is what the slot records are told.
    parts.slots.activeSlotOverwritten (index);
    parts.note (parts.nameOf (index) + " loads preset " + name.toStdString());
}

void PromiseWorld::savePreset (int index)
{
    // Each seed saves into its own folder and each save takes the next number, so no save in a run
    // overwrites an earlier one.
    const auto file = getPresetFolder()
                          .getChildFile ("Promise " + juce::String (seed))
                          .getChildFile ("Preset " + juce::String (++numPresetsSaved) + ".pvf");
    file.getParentDirectory().createDirectory();
    instance (index).getPresetHandler().savePreset (file);
    parts.note (parts.nameOf (index) + " saves " + file.getFileName().toStdString());
}

void PromiseWorld::restoreOwnState (int index)
{
    auto& processor = instance (index);
    // State and unit are taken before three changes and then restored together, so the restore
    // must undo exactly those changes.
    const auto state = saveHostState (processor);
    const auto unit = processor.getSelectedHardwareName();
    changeParameters (index, 3);
    restore (index, state, unit);
    parts.note (parts.nameOf (index) + " restores the state it saved before those changes");
}

void PromiseWorld::restoreAnotherInstancesState (int index)
{
    // Names the unit the other instance holds, if any: it is not taken from it.
    const auto other = parts.anotherInstance (index);
    // Read before the other's state is saved; this is the unit the ledger is told was chosen.
    const auto unit = instance (other).getSelectedHardwareName();
    restore (index, saveHostState (instance (other)), unit);
    parts.note (parts.nameOf (index) + " restores the state of " + parts.nameOf (other) + ", naming " + unit);
}

void PromiseWorld::restoreStateWithoutUnit (int index)
{
    auto& processor = instance (index);
    // The instance's current parameters with an empty unit name, so only its choice of unit
    // changes.
    restore (index, makeHostStateBlob (processor.getParameterTree().copyState(), {}, 0, {}), {});
    parts.note (parts.nameOf (index) + " restores a state naming no unit");
}

// Every restore comes through here, so the instance, the slot records and the ledger hear of it in
// one order; the ledger is given the unit the state names, empty when it names none.
void PromiseWorld::restore (int index, const juce::MemoryBlock& state, const std::string& unit)
{
    instance (index).setStateInformation (state.getData(), (int) state.getSize());
    parts.slots.restored (index);
    parts.ledger.chosen (index, unit);
}

void PromiseWorld::pickUnit (int index)
{
    const auto unit = parts.randomUnit();
    instance (index).hardwareSelected (unit);
    // The ledger hears of the pick at once, before the hub has answered it.
    parts.ledger.picked (index, unit);
    parts.note (parts.nameOf (index) + " picks " + unit);
}

void PromiseWorld::unplugOrPlugIn()
{
    const auto unit = parts.randomUnit();
    const auto found = parts.hub->findUnit (unit);

    // A connected unit is unplugged, and only then is it removed from the ledger; any other unit
    // is plugged in.
    if (found && found->connected)
    {
        parts.hub->disconnectUnit (unit);
        parts.ledger.removed (unit);
    }
    else
    {
        parts.hub->reconnectUnit (unit);
    }

    parts.note ("hardware " + unit + (found && found->connected ? " unplugged" : " plugged in"));
}

void PromiseWorld::unplugWhileTheSelectorIsOpen()
{
    // The user opens instance 0's selector, sees a unit, which is unplugged before the click.
    auto& selector =
        *ComponentSearch::findChild<PvnDropDownBox> (*editor, [] (auto& box) { return box.getControlId() == 0; });
    // Lets the editor catch up, so the list shows the units as they are now.
    pumpPendingMessages();

    // With nothing listed or the box disabled there is nothing to click, so a plain unplug or
    // plug-in happens instead.
    if (selector.getNumItems() == 0 || !selector.isEnabled())
        return unplugOrPlugIn();

    const auto index = int (parts.random() % (unsigned) selector.getNumItems());
    const auto seenId = selector.getItemId (index);
    // The listed text begins with the unit name; everything from the first space on is dropped.
    const auto unit = selector.getItemText (index).upToFirstOccurrenceOf (" ", false, false).toStdString();

    // The ledger loses the unit only when the hub actually unplugged it.
    if (parts.hub->disconnectUnit (unit))
        parts.ledger.removed (unit);

    // Waits up to two seconds for the list to drop the unit, then clicks the id the user saw
    // anyway, whether it went or not.
    pumpMessagesUntil ([&] { return selector.indexOfItemId (seenId) < 0; }, 2s);
    selector.setSelectedId (seenId, juce::sendNotificationSync);

    // A unit still listed, held elsewhere: the user thinks better of taking it.
    while (auto* question = juce::ModalComponentManager::getInstance()->getModalComponent (0))
        question->exitModalState (0);

    pumpPendingMessages();
    parts.note ("instance 0's selector is open on " + unit + ", which is unplugged before the click on it");
}

void PromiseWorld::saveTheHubsOtherAddress()
{
    // In instance 0's settings the user saves the address the hub is also reached at: every
    // instance of the process follows it at once, and forgets its unit.
    const auto address = savedAddress == hubAddress ? otherHubAddress : hubAddress;
    ComponentSearch::findByName<juce::Button> (*editor, "SettingsButton")->triggerClick();
    pumpPendingMessages();
    auto& dialog = *ComponentSearch::find<PvnSettingsDialog> (*editor);
    // Selects the second item, by id, of the dialog's first drop-down before typing the address.
    ComponentSearch::nth<PvnDropDownBox> (dialog, 0)->setSelectedId (2, juce::sendNotificationSync);
    ComponentSearch::find<juce::TextEditor> (dialog)->setText (address, true);
    pumpPendingMessages();
    ComponentSearch::findByName<juce::TextButton> (dialog, "Save")->triggerClick();
    ComponentSearch::findByName<juce::TextButton> (dialog, "Close")->triggerClick();
    pumpPendingMessages();
    savedAddress = address;

    // The ledger forgets each instance's unit, not only instance 0's.
    for (int i = 0; i < numInstances; ++i)
        parts.ledger.forgotten (i);

    parts.note ("instance 0's settings save the hub address " + address);
}

void PromiseWorld::restartHub()
{
    // The old hub is destroyed before the new one starts, so the new one can bind the same address
    // and port.
    parts.hub.reset();
    parts.note ("hub restarted (its units start over with their default values, and it forgets every claim)");
    startHub();
}

void PromiseWorld::answerAPickLate (int index)
{
    // The hub reads the pick only after something else has happened.
    parts.hub->setReading (false);
    const auto unit = parts.randomUnit();
    instance (index).hardwareSelected (unit);
    parts.ledger.picked (index, unit);
    parts.note (parts.nameOf (index) + " picks " + unit + ", answered after what follows:");

    // Four follow-ups, equally likely: a state naming no unit, another instance's state, a second
    // pick by the same instance, or a pick by the next instance (index 2 wraps to 0).
    switch (parts.random() % 4)
    {
        case 0:
            restoreStateWithoutUnit (index);
            break;
        case 1:
            restoreAnotherInstancesState (index);
            break;
        case 2:
            pickUnit (index);
            break;
        default:
            pickUnit ((index + 1) % numInstances);
            break;
    }

    // Reading resumes only after the follow-up, so the hub takes in the first pick only then.
    parts.hub->setReading (true);
}

void PromiseWorld::burstWhileTheHubStalls (int index)
{
    parts.hub->setReading (false);
    changeParameters (index, 2000);
    // changeParameters noted all 2000 changes as one entry; it is replaced by a short line giving
    // the count.
    parts.events.back() = parts.nameOf (index) + " makes 2000 changes while the hub stalls";
    parts.hub->setReading (true);
}

//==============================================================================
std::string PromiseWorld::settle (std::chrono::milliseconds timeout)
{
    // Silent connections are ended first, so the hub can notice them before the checks start
    // waiting.
    outages.endSilentConnections();
    return checks.settle (timeout, *editor);
}
