#pragma once

#include "hub/HubConnection.h"
#include "plugin/EditorConnection.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>

/** The unit this instance wants or holds, the units the hub lists, and what the open editor is
    told about them: claiming a unit, claiming it again when it comes back, and letting it go.

    The hub's answers arrive on the link's receive thread, the user's picks on the message
    thread, the host's state calls on its own threads. The list and the selection are guarded by
    one lock, which is never held while calling into the editor.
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

    /** sendAllControls queues every control value; it is called after a granted claim. */
    HardwareClaim (HubConnection& hubLink, EditorConnection& editorLink, std::function<void()> sendAllControls);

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

    /** Host state threads, message thread. */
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
    void changed() noexcept { ++numChanges; }

    HubConnection& hub;
    EditorConnection& editor;
    const std::function<void()> sendAllControls;

    mutable juce::CriticalSection lock;
    std::map<std::string, uint8_t> availableHardware; // guarded by lock
    std::string selectedHardwareName;                 // guarded by lock
    std::atomic<bool> holdingHardware { false };
    std::atomic<uint32_t> numChanges { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareClaim)
};
