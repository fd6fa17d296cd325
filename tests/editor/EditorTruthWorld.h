#pragma once

#include "RecordingChangeListener.h"
#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/HubAddressSetting.h"
#include "support/ReservedPort.h"

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

/** An instance with its editor open all along, another instance, and a simulated hub, driven by a
    seeded random sequence of what users, hosts, hubs and networks do: picks in the editor, picks
    by the other instance, units unplugged, plugged in, removed and added, states restored, the hub
    restarted, the link gone silent, a pick answered only after its unit was unplugged, presets
    loaded and controls moved.

    At any quiet point, an editor opened then must show what the editor open all along shows: the
    same units, the same unit selected, the same status on the overlay, the same preset. Runs on
    the message thread.
*/
class EditorTruthWorld
{
public:
    explicit EditorTruthWorld (unsigned seed);
    ~EditorTruthWorld();

    /** Makes one event happen; what it was is added to getEvents(). */
    void runRandomEvent();

    /** Waits until an editor opened now shows what the editor open all along shows, at most the
        time-out; returns the two descriptions when they still differ then, or an empty string. */
    std::string compareWithANewEditor (std::chrono::milliseconds timeout);

    const std::vector<std::string>& getEvents() const noexcept { return events; }

private:
    static constexpr int numUnits = 3;

    void startHub();
    void note (const std::string& event);
    std::string randomUnit() { return unitNames[random() % unitNames.size()]; }
    std::string unitOfInterest();

    /** Returns the unit picked, if any. */
    std::string pickInTheEditor();
    void anotherInstancePicks();
    void unplugOrPlugIn();
    void removeOrAddUnit();
    void restoreState();
    void restartHub();
    void silenceTheLink();
    void pickAnsweredAfterAnUnplug();
    void changeThePreset();

    std::unique_ptr<juce::AudioProcessorEditor> openEditorNow();

    std::mt19937 random;
    std::vector<std::string> unitNames = HubSimulator::makeUnitNames (numUnits);
    const ReservedPort reservedPort;
    const std::string hubAddress { "127.61.0.4" };
    const HubAddressSetting hubAddressSetting { hubAddress };
    std::unique_ptr<HubSimulator> hub;
    std::unique_ptr<KolvarControlAudioProcessor> processor, other;
    std::unique_ptr<juce::AudioProcessorEditor> editor; // open all along
    RecordingChangeListener newEditorsListener;
    std::vector<std::string> events;
};
