#pragma once

#include "hub/HubConnection.h"
#include "hub/HubLinkTimings.h"
#include "plugin/ClaimTracker.h"
#include "plugin/EditorConnection.h"
#include "plugin/HardwareView.h"

#include <atomic>
#include <map>
#include <string>

/** The unit this instance wants or holds, the units the hub lists, and what the open editor is
    shown of them: the rules of ClaimTable, kept by ClaimTracker, put to work on the hub link.

    The hub gives each instance at most one unit, and takes it back only when another client
    claims it, when it goes away, when this instance claims another one, or when the connection
    ends. There is no message to give a unit back: an instance that no longer wants the unit it
    was granted ends its connection and connects again at once. A hub may take a while to notice
    that a connection has died, and keeps its unit meanwhile: that unit is waited for, as long as
    LostUnitWait says, and then taken for another client's.

    The hub's answers arrive on the link's receive thread, the user's picks on the message
    thread, the host's state calls on its own threads, the end of a wait on the message thread.
    Everything is guarded by one lock, which is never held while calling into the link, the
    editor or the timer.
*/
class HardwareClaim : private juce::Timer
{
public:
    HardwareClaim (HubConnection& hubLink, EditorConnection& editorLink, const HubLinkTimings& timings);
    ~HardwareClaim() override;

    /** Receive thread: an "AHWL" entry (1 available, 0 claimed elsewhere, 0xFF removed). */
    void unitListed (const std::string& name, uint8_t state);
    /** Receive thread: the hub's answer to a claim. */
    void claimAnswered (const std::string& name, bool success);
    /** Receive thread: the held unit went away (reclaimed 0) or another client took it (1). */
    void unitLost (const std::string& name, uint8_t reclaimed);
    /** Receive thread (1, registered) or either link thread (0, link lost). */
    void linkStateChanged (int state);

    /** Message thread: the user picked a unit. Only a name of exactly 10 bytes is claimed; it is
        selected when the hub grants it. */
    void pick (const std::string& name);

    /** Message thread: the hub address changed; the selection is forgotten. */
    void forgetSelection();

    /** Host state threads: the unit a restored state names becomes the choice. A unit another
        client holds is not taken: it is claimed once the hub lists it as free. */
    void restoreSelection (const std::string& name);

    /** Any thread but the audio thread: the unit chosen, as the host state stores it (a pick the
        hub has not answered yet is not chosen until it does). */
    std::string getSelectedName() const;
    std::map<std::string, uint8_t> getAvailable() const;

    /** Any thread: whether the hub has granted this instance the selected unit. */
    bool isHolding() const noexcept { return holding; }

    /** Any thread but the audio thread: whether a claim made on this connection awaits the hub's answer. */
    bool isClaimPending() const;

    /** Any thread but the audio thread: what an editor shows now. */
    HardwareView getView() const;

    /** Message thread, once an editor built from an earlier view is open: shows it the view as it
        is now (an editor ignores a view that is not newer than the one it shows). */
    void showViewInEditor();

private:
    template <typename Change>
    void change (Change&& change);
    void perform (const ClaimTracker::Effects& effects);
    void timerCallback() override;
    HardwareView makeView() const;
    void viewChanged();

    HubConnection& hub;
    EditorConnection& editor;

    mutable juce::CriticalSection lock;
    ClaimTracker tracker;     // guarded by lock
    uint32_t viewVersion = 0; // guarded by lock
    std::atomic<bool> holding { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareClaim)
};
