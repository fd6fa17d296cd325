#pragma once

#include "hub/HubConnection.h"
#include "plugin/EditorConnection.h"
#include "plugin/HardwareView.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

/** The unit this instance wants or holds, the units the hub lists, and what the open editor is
    shown of them: claiming a unit, claiming it again when it comes back, letting it go, and
    asking for every control value whenever a unit is granted or a restored state must reach it.

    The instance's choice is the unit the user picked last, while the hub has not answered that
    pick, and otherwise the selected unit: the one a restored state named, the hub granted, or that
    was held when the link was lost. The choice decides, whatever the order of the hub's answers:
    a unit the hub grants that is no longer the choice is let go.

    The hub gives each instance at most one unit, and takes it back only when another client
    claims it, when it goes away, when this instance claims another one, or when the connection
    ends. There is no message to give a unit back: an instance that no longer wants the unit it
    was granted ends its connection and connects again at once. A hub may take a while to notice
    that a connection has died, and keeps its unit meanwhile: a unit held when the link was lost
    stays the choice while the hub lists it as claimed, and is claimed as soon as it is free.

    The hub's answers arrive on the link's receive thread, the user's picks on the message
    thread, the host's state calls on its own threads. Everything is guarded by one lock, which
    is never held while calling into the link or the editor.
*/
class HardwareClaim
{
public:
    HardwareClaim (HubConnection& hubLink, EditorConnection& editorLink);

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

    /** Host state threads: the unit a restored state names. Before the link has started it is
        only remembered, to be claimed once listed. Afterwards it is the instance's choice: the
        unit held already gets every value again; a listed unit is claimed at once (its grant
        replaces the unit held); an unlisted one is claimed once listed, and no unit, or an
        unlisted one, lets the unit held go. */
    void restoreSelection (const std::string& name);

    std::string getSelectedName() const;
    std::map<std::string, uint8_t> getAvailable() const;

    /** Any thread: whether the hub has granted this instance the selected unit. */
    bool isHolding() const noexcept { return holdingHardware; }

    /** Any thread but the audio thread: whether a claim made on this connection awaits the hub's answer. */
    bool isClaimPending() const;

    /** Any thread but the audio thread: what an editor shows now. */
    HardwareView getView() const;

    /** Message thread, once an editor built from an earlier view is open: shows it the view as it
        is now (an editor ignores a view that is not newer than the one it shows). */
    void showViewInEditor();

private:
    enum class Step
    {
        none,
        sendAllControls,
        claim,
        release
    };

    Step takeRestoredSelection (const std::string& name);
    bool takeGrant (const std::string& name, bool& release);
    bool takeRefusal (const std::string& name);
    bool sendClaim (const std::string& name);
    bool isClaimOutstanding (const std::string& name) const;
    bool takeStaleClaim (const std::string& name);
    void forgetClaim (const std::string& name);
    void updateHolding();
    HardwareView makeView() const;
    void letGo();
    void viewChanged();

    HubConnection& hub;
    EditorConnection& editor;

    mutable juce::CriticalSection lock;
    std::map<std::string, uint8_t> availableHardware; // guarded by lock, as are the members below
    std::string selectedHardwareName;
    std::string pickedName;                     // the user's pick while the hub has not answered it
    std::string grantedName;                    // the unit the hub gives this instance
    std::string awaitedName;                    // held when the link was lost, maybe still by the lost connection
    std::vector<std::string> outstandingClaims; // claims on this connection not yet answered, in order
    // Claims of the awaited unit left unanswered on lost connections: the hub may still read one and
    // grant it to the dead connection, then list the unit as claimed, or take it from this one.
    std::string staleClaimUnit;
    int numStaleClaims = 0;
    HardwareView::Status status = HardwareView::Status::waitingForHardware; // while registered, no unit held
    bool registered = false;
    uint32_t viewVersion = 0;
    std::atomic<bool> holdingHardware { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareClaim)
};
