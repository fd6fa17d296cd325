/*
 * Builds a seeded world of a hub simulator, a processor whose editor stays open throughout, and a
 * second processor that competes for units. `runRandomEvent` draws one event from the shared
 * generator, acts on the hub, host, user or link, and records a plain-English line for the failure
 * report. Each event draws from the same generator in a fixed order, so a seed replays the same
 * run. `compareWithANewEditor` opens a fresh editor and compares its snapshot description with the
 * long-open editor's. It retries until the two agree or the timeout passes, letting messages in
 * transit arrive between tries.
 */
#include "EditorTruthWorld.h"
#include "app/KolvarControlPlugin.h"

#include "ComponentSearch.h"
#include "editor/KolvarControlAudioProcessorEditor.h"
#include "settings/EditorSize.h"
#include "support/EditorSnapshot.h"
#include "support/HostStateBlob.h"
#include "support/MessagePump.h"
#include "support/SilentLink.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace
{
// Control id 0 marks the hardware selector among the editor's drop-down boxes.
PvnDropDownBox* findSelector (juce::Component& editor)
{
    return ComponentSearch::findChild<PvnDropDownBox> (editor, [] (auto& box) { return box.getControlId() == 0; });
}
} // namespace

EditorTruthWorld::EditorTruthWorld (unsigned seed)
    : random (seed)
{
    // The hub starts first, on the reserved port both processors are given.
    startHub();
    processor = std::make_unique<KolvarControlPlugin> (reservedPort.getPort(), withQuickDeliveryTimeout());
    other = std::make_unique<KolvarControlAudioProcessor> (reservedPort.getPort(), withQuickDeliveryTimeout());

    // Opening the editor starts the instance's link; the other instance's starts with a state call.
    editor.reset (processor->createEditor());
    // The returned state is discarded; the call serves only to start the second instance's link.
    juce::MemoryBlock state;
    other->getStateInformation (state);
}

EditorTruthWorld::~EditorTruthWorld()
{
    // The editor goes before its processor, and pending messages are drained last, once all three
    // are gone.
    editor.reset();
    processor.reset();
    other.reset();
    pumpPendingMessages();
}

void EditorTruthWorld::startHub()
{
    // The hub sees a dead connection end when it next writes to it: a meter reading to a holder.
    auto options = HubSimulator::onFreePort (numUnits, 20.0);
    options.bindAddress = hubAddress;
    options.port = reservedPort.getPort();
    options.keepUnitsOfGoneClients = 1s;
    hub = std::make_unique<HubSimulator> (options);
    hub->start();
}

void EditorTruthWorld::note (const std::string& event) { events.push_back (event); }

//==============================================================================
void EditorTruthWorld::runRandomEvent()
{
    // Picking in the editor takes cases 0, 1 and half of 7, about 25 %. Preset changes take case 9
    // and half of 6, about 15 %.
    switch (random() % 10)
    {
        case 0:
        case 1:
            pickInTheEditor();
            break;
        case 2:
            anotherInstancePicks();
            break;
        case 3:
            unplugOrPlugIn();
            break;
        case 4:
            removeOrAddUnit();
            break;
        case 5:
            restoreState();
            break;
        case 6:
            (random() % 2 == 0) ? restartHub() : changeThePreset();
            break;
        case 7:
            if (random() % 2 == 0)
                silenceTheLink();
            else
                pickInTheEditor();
            break;
        case 8:
            pickAnsweredAfterAnUnplug();
            break;
        default:
            changeThePreset();
            break;
    }
}

std::string EditorTruthWorld::pickInTheEditor()
{
    auto* selector = findSelector (*editor);

    // The selector is disabled or empty, for example while waiting for the hub.
    if (!selector->isEnabled() || selector->getNumItems() == 0)
    {
        note ("the user finds nothing to pick");
        return {};
    }

    // The index and the take-over choice are drawn whether or not a question appears, so the
    // generator advances the same way every time.
    const auto index = int (random() % (unsigned) selector->getNumItems());
    const auto text = selector->getItemText (index);
    selector->setSelectedItemIndex (index, juce::sendNotificationSync);

    // A unit another instance holds is taken only once the user agrees, or not at all.
    auto* question = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    const auto takeOver = random() % 2 == 0;

    // Answering the modal question with 1 takes the unit over; 0 cancels.
    if (question != nullptr)
        question->exitModalState (takeOver ? 1 : 0);

    note ("the user picks " + text.toStdString() + " in the editor" +
          (question == nullptr ? "" : (takeOver ? ", and takes it over" : ", and cancels")));
    // Only the text before the first space is returned as the unit name. The result is empty when
    // nothing was picked.
    return text.upToFirstOccurrenceOf (" ", false, false).toStdString();
}

std::string EditorTruthWorld::unitOfInterest()
{
    // Half the time the unit the instance holds or waits for, if any: what happens to it shows.
    const auto selected = processor->getSelectedHardwareName();
    // `random()` is called only when a unit is selected, because `&&` short-circuits.
    return (!selected.empty() && random() % 2 == 0) ? selected : randomUnit();
}

void EditorTruthWorld::anotherInstancePicks()
{
    const auto unit = unitOfInterest();
    other->hardwareSelected (unit);
    note ("another instance picks " + unit);
}

void EditorTruthWorld::unplugOrPlugIn()
{
    const auto unit = unitOfInterest();
    const auto found = hub->findUnit (unit);

    // Any unit the hub does not report as connected, including one it does not know, is plugged
    // in.
    if (found && found->connected)
        hub->disconnectUnit (unit);
    else
        hub->reconnectUnit (unit);

    note ("hardware " + unit + (found && found->connected ? " unplugged" : " plugged in"));
}

void EditorTruthWorld::removeOrAddUnit()
{
    const auto unit = unitOfInterest();

    // If removal fails, the unit is added; if that also fails, nothing is noted.
    if (hub->removeUnit (unit))
        note ("hardware " + unit + " removed from the hub");
    else if (hub->addUnit (unit))
        note ("hardware " + unit + " added to the hub");
}

void EditorTruthWorld::restoreState()
{
    // The name is one of three: no name, a random unit, or "Kolvar-404".
    const std::string names[] = { {}, randomUnit(), "Kolvar-404" };
    const auto& name = names[random() % 3];
    const auto state = makeHostStateBlob (processor->getParameterTree().copyState(), name, 0, {});
    processor->setStateInformation (state.getData(), (int) state.getSize());
    note ("the host restores a state naming '" + name + "'");
}

void EditorTruthWorld::restartHub()
{
    // The old hub is destroyed before the new one starts on the same reserved port.
    hub.reset();
    startHub();
    note ("the hub restarts");
}

void EditorTruthWorld::silenceTheLink()
{
    // The hub stops reading until the instance gives its connection up; the hub keeps the unit of
    // that connection for a while after it sees it end.
    hub->setReading (false);
    const auto lost = changeUntilTheLinkIsLost (*processor);
    // Reading resumes whether or not the link was given up.
    hub->setReading (true);
    note (lost ? "the link goes silent until the instance gives it up" : "the link goes silent, but is never given up");
}

void EditorTruthWorld::pickAnsweredAfterAnUnplug()
{
    // With reading off, the pick stays unread while its unit is unplugged below.
    hub->setReading (false);
    const auto unit = pickInTheEditor();

    if (!unit.empty())
    {
        hub->disconnectUnit (unit);
        note ("hardware " + unit + " unplugged before the hub reads the pick");
    }

    hub->setReading (true);
}

void EditorTruthWorld::changeThePreset()
{
    if (random() % 2 == 0)
    {
        processor->getPresetHandler().loadPreset ("-Init-");
        note ("the user loads -Init-");
        return;
    }

    auto* threshold = processor->getParameterTree().getParameter ("21");
    // The threshold value is an integer from 0 to 255.
    const auto value = float (random() % 256);
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (value));
    note ("the threshold moves to " + std::to_string ((int) value));
}

//==============================================================================
std::string EditorTruthWorld::compareWithANewEditor (std::chrono::milliseconds timeout)
{
    std::string difference;
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    do
    {
        // Messages already posted are delivered before the new editor opens, so both editors start
        // from the same processor state.
        pumpPendingMessages();
        // A new editor is opened on each try and destroyed when the loop iteration ends.
        const auto now = openEditorNow();
        const auto shownNow = EditorSnapshot::describe (*now);
        const auto shownAllAlong = EditorSnapshot::describe (*editor);

        if (shownNow == shownAllAlong)
            return {};

        difference = "an editor opened now shows " + shownNow + "\nthe editor open all along shows " + shownAllAlong;

        // Messages still on their way, and the preset mark's timer, get their turn.
        pumpMessagesUntil ([] { return false; }, 50ms);
    } while (std::chrono::steady_clock::now() < deadline);

    // After the deadline, the last mismatch seen is returned.
    return difference;
}

std::unique_ptr<juce::AudioProcessorEditor> EditorTruthWorld::openEditorNow()
{
    return EditorSnapshot::openNow (*processor, newEditorsListener);
}
