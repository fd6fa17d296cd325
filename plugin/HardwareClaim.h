#pragma once

#include "hub/HubConnection.h"
#include "plugin/EditorConnection.h"

#include <atomic>
#include <map>
#include <string>

/** The unit this instance wants or holds, the units the hub lists, and what the open editor is
    told about them: claiming a unit, claiming it again when it comes back, letting it go, and
    asking for every control value whenever a unit is granted or a restored state must reach it.

    The hub gives each instance at most one unit, and takes it back only when another client
    claims it, when it goes away, when this instance claims another one, or when the connection
    ends. There is no message to give a unit back: an instance that no longer wants the unit it
    was granted ends its connection and connects again at once.

    The hub's answers arrive on the link's receive thread, the user's picks on the message
    thread, the host's state calls on its own threads. The list, the selection and the granted
    unit are guarded by one lock, which is never held while calling into the link or the editor.
*/
class HardwareClaim
{
public:
    /** What an editor shows of the hub and its units when it opens. */
    struct Snapshot
    {
        std::map<std::string, uint8_t> hardware;
        std::string target; // the selected unit when the hub lists it, else empty
        bool registered = false;
    };

    HardwareClaim (HubConnection& hubLink, EditorConnection& editorLink);

    /** Receive thread: an "AHWL" entry (1 available, 0 claimed elsewhere, 0xFF removed). */
    void unitListed (const std::string& name, uint8_t state);
    /** Receive thread: the hub's answer to a claim. */
    void claimAnswered (const std::string& name, bool success);
    /** Receive thread: the held unit went away (reclaimed 0) or another client took it (1). */
    void unitLost (const std::string& name, uint8_t reclaimed);
    /** Receive thread (1, registered) or either link thread (0, link lost). */
    void linkStateChanged (int state);

    /** Message thread (the user's pick) or receive thread (the selection listed again). Only a
        name of exactly 10 bytes is claimed; the selection changes when the hub grants it. */
    void claim (const std::string& name);

    /** Message thread: the hub address changed; the selection is forgotten. */
    void forgetSelection();

    /** Host state threads: the unit a restored state names. Before the link has started it is
        only remembered, to be claimed once listed. Afterwards it is taken as the user's pick
        would be: the unit held already gets every value again; a listed unit is claimed at once
        (its grant replaces the unit held); an unlisted one is claimed once listed, and no
        unit, or an unlisted one, lets the unit held go. */
    void restoreSelection (const std::string& name);

    std::string getSelectedName() const;
    std::map<std::string, uint8_t> getAvailable() const;

    /** Any thread: whether the hub has granted this instance the selected unit. */
    bool isHolding() const noexcept { return holdingHardware; }

    /** Message thread, while opening an editor: the count of changes shown in editors so far,
        and the state to build the editor with. */
    uint32_t getNumChanges() const noexcept { return numChanges.load(); }
    Snapshot takeSnapshot() const;

    /** Message thread, once the editor built from a snapshot taken after getNumChanges() is open:
        when anything changed meanwhile, brings the editor to what a new one would show. */
    void catchUpEditor (uint32_t changesBeforeSnapshot);

private:
    enum class Step
    {
        none,
        sendAllControls,
        claim,
        release,
        showState
    };

    Step takeRestoredSelection (const std::string& name);
    void letGo();
    void showState (const Snapshot& state);
    void changed() noexcept { ++numChanges; }

    HubConnection& hub;
    EditorConnection& editor;

    mutable juce::CriticalSection lock;
    std::map<std::string, uint8_t> availableHardware; // guarded by lock
    std::string selectedHardwareName;                 // guarded by lock
    std::string grantedName;                          // guarded by lock: the unit the hub gives this instance
    std::atomic<bool> holdingHardware { false };
    std::atomic<uint32_t> numChanges { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareClaim)
};
