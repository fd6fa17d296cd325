#pragma once

#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/HubAddressSetting.h"
#include "support/ReservedPort.h"
#include "sync/SentValueLog.h"

#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

/** Instances and a simulated hub driven by a seeded random sequence of what hosts, users, hubs
    and networks do, and the promise checked whenever things have settled: every unit an
    instance holds holds exactly the instance's values, every instance shows the unit the hub
    says it holds, and no value reached a unit after a newer value of the same control.

    An instance's choice is, at the next quiet point, the unit it chose before its link went
    silent, or none after a restore naming none that came before the answer to a pick.

    The events: host changes from the message thread and from another thread at the same time,
    controls moved on the hardware, presets loaded and saved, states restored (the instance's
    own, another instance's with its unit, one naming no unit), units picked, unplugged and
    plugged in again, the hub restarted, its writes cut at random points with garbage between
    frames, bursts of changes while the hub stops reading, a link that goes silent until the
    instance gives its connection up while the hub keeps that connection's unit a while longer,
    picks that the hub answers only after a restore, another pick or another instance's claim,
    switches between the A/B settings slots, copies of the active slot to the other, and pastes of
    settings copied from another instance, whole or spoiled (cut short, a value out of range,
    another product's), which are refused whole. Every instance's active slot holds its parameters'
    values. The same seed gives the same sequence of events (not the same timing: the threads run
    as they will).

    Runs on the message thread.
*/
class PromiseWorld
{
public:
    explicit PromiseWorld (unsigned seed);
    ~PromiseWorld();

    /** Makes one event happen; what it was is added to getEvents(). */
    void runRandomEvent();

    /** Waits until the promise holds, at most the time-out; returns what broke it then, or an
        empty string. */
    std::string settle (std::chrono::milliseconds timeout);

    const std::vector<std::string>& getEvents() const noexcept { return events; }

private:
    static constexpr int numInstances = 3;
    static constexpr int numUnits = 4;

    void startHub();
    void note (const std::string& event);
    std::string describeBreach();
    std::string describeInstanceBreach (int instance, const std::vector<HubSimulator::Unit>& units);
    HubSimulator::Controls valuesOf (int instance) const;

    int randomInstance() { return int (random() % numInstances); }
    std::string randomUnit() { return unitNames[random() % unitNames.size()]; }

    void changeParameters (int instance, int count);
    void changeFromTwoThreads (int instance);
    void moveOnTheHardware();
    void loadPreset (int instance);
    void savePreset (int instance);
    void restoreOwnState (int instance);
    void restoreAnotherInstancesState (int instance);
    void restoreStateWithoutUnit (int instance);
    void pickUnit (int instance);
    void unplugOrPlugIn();
    void restartHub();
    void burstWhileTheHubStalls (int instance);
    void silenceTheLink (int instance);
    /** No pick or claim is on its way: every instance's choice is held, or cannot be. */
    bool isQuiet() const;
    void answerAPickLate (int instance);
    void switchSlots (int instance);
    void copyToTheOtherSlot (int instance);
    void pasteSettings (int instance);

    const unsigned seed;
    std::mt19937 random;
    std::vector<std::string> unitNames = HubSimulator::makeUnitNames (numUnits);
    // The hub's port is held on 127.0.0.1 for the whole run, so that no other hub takes it while
    // this one restarts; the hub listens on a loopback address of its own.
    const ReservedPort reservedPort;
    const std::string hubAddress { "127.61.0.2" };
    const HubAddressSetting hubAddressSetting { hubAddress };
    int hubGeneration = 0;
    SentValueLog sentValues;
    std::unique_ptr<HubSimulator> hub;
    std::vector<std::unique_ptr<KolvarControlAudioProcessor>> instances;
    std::vector<std::string> events;
    int numPresetsSaved = 0;
    struct ExpectedChoice
    {
        int instance;
        std::string choice, after;
    };

    // What an instance's choice must be at the next quiet point, unless a pick, a restore or an
    // unplugged unit may have changed it meanwhile.
    std::optional<ExpectedChoice> expectedChoice;
};
