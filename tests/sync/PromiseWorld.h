#pragma once

#include "plugin/KolvarControlAudioProcessor.h"
#include "support/HubAddressSetting.h"
#include "support/ReservedPort.h"
#include "sync/CompareEvents.h"
#include "sync/HardwareEvents.h"
#include "sync/OutageEvents.h"
#include "sync/PromiseChecks.h"
#include "sync/SentValueLog.h"
#include "sync/WorldParts.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

/** Instances and a simulated hub driven by a seeded random sequence of what hosts, users, hubs
    and networks do, and the promises checked whenever things have settled: every unit an
    instance holds holds exactly the instance's values, every instance shows the unit the hub
    says it holds, no value reached a unit after a newer value of the same control, whose unit
    it is follows the rules of ChoiceLedger, no slot's settings are lost (SlotPromise), and the
    editor open all along shows what an editor opened now shows.

    The events: host changes from the message thread and from another thread at the same time,
    controls moved on the hardware (HardwareEvents), presets loaded and saved, states restored (the instance's
    own, another instance's naming the unit it holds, one naming no unit), units picked,
    unplugged (also while a selector is open) and plugged in again, the hub restarted, the hub's
    address saved in one instance's settings (every instance follows it), its
    writes cut at random points with garbage between frames, bursts of changes while the hub
    stops reading, picks that the hub answers only after a restore, another pick or another
    instance's claim, the compare strip and the host's undo (CompareEvents), and outages of one
    instance's network (OutageEvents); host changes come as hosts write values (HostWriting). The same seed gives the
   same sequence of events (not the same timing: the threads run as they will). The first instance's host takes the
   unit's moves as gestures on a thread of its own (HostUiThreadChannel); the others' as values.

    Runs on the message thread.
*/
class PromiseWorld
{
public:
    explicit PromiseWorld (unsigned seed);
    ~PromiseWorld();

    /** Makes one event happen; what it was is added to getEvents(). */
    void runRandomEvent();

    /** The hub notices every dead connection; then waits until the promises hold, at most the
        time-out; returns what broke them then, or an empty string. */
    std::string settle (std::chrono::milliseconds timeout);

    const std::vector<std::string>& getEvents() const noexcept { return parts.events; }

private:
    static constexpr int numInstances = 3;
    static constexpr int numUnits = 4;

    void startHub();
    KolvarControlAudioProcessor& instance (int index) { return *parts.instances[(size_t) index]; }

    void changeParameters (int instance, int count);
    void changeFromTwoThreads (int instance);
    void loadPreset (int instance);
    void savePreset (int instance);
    void restoreOwnState (int instance);
    void restoreAnotherInstancesState (int instance);
    void restoreStateWithoutUnit (int instance);
    void pickUnit (int instance);
    void unplugOrPlugIn();
    void unplugWhileTheSelectorIsOpen();
    void restartHub();
    void saveTheHubsOtherAddress();
    void burstWhileTheHubStalls (int instance);
    void answerAPickLate (int instance);
    void restore (int instance, const juce::MemoryBlock& state, const std::string& unit);

    const unsigned seed;
    WorldParts parts;
    OutageEvents outages { parts };
    CompareEvents compare { parts };
    HardwareEvents hardware { parts };
    // The hub's port is held on 127.0.0.1 for the whole run, so that no other hub takes it while
    // this one restarts; the hub listens on a loopback address of its own.
    const ReservedPort reservedPort;
    const std::string hubAddress { "127.61.0.2" };
    const std::string otherHubAddress { "127.61.0.3" }; // the networks reach the hub from both
    std::string savedAddress = hubAddress;
    const HubAddressSetting hubAddressSetting { hubAddress }; // put back as it was at the end
    int hubGeneration = 0;
    SentValueLog sentValues;
    PromiseChecks checks { parts, sentValues };
    std::unique_ptr<juce::AudioProcessorEditor> editor; // instance 0's, open all along
    int numPresetsSaved = 0;
};
