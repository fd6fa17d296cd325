/*
 * Wraps ClaimTracker for the processor. Each piece of news from the hub link, the user, the host
 * or the timer goes through change, which runs the tracker under the lock, then performs the
 * returned effects and sends a fresh view to the editor outside the lock. A claim the hub link
 * fails to send is fed back into the tracker, and the effects of that refusal are performed in
 * turn. The timer runs only while the tracker has a wait due, and each view sent after a change
 * carries a version counted up by one.
 */
#include "plugin/HardwareClaim.h"

namespace
{
using Status = HardwareView::Status;
using State = ClaimTable::State;

/** What the overlay says in each state of the claim. */
Status statusOf (State state, bool holdingTheSelection)
{
    switch (state)
    {
        case State::waitingForHub:
            return Status::waitingForHub;
        case State::noUnit:
        case State::awaitingListing:
            return Status::waitingForHardware;
        case State::takenByAnother:
            return Status::hardwareReclaimed;
        case State::unitRemoved:
            return Status::hardwareRemoved;
        case State::unitDisconnected:
            return Status::hardwareDisconnected;
        case State::claiming:
            // A pick made while a unit is held leaves the panel usable until the hub answers.
            return holdingTheSelection ? Status::unitHeld : Status::waitingForHardware;
        case State::holding:
            return Status::unitHeld;
        case State::waitingForLostConnection:
            return Status::unitHeldByLostConnection;
        case State::waitingWhileInUse:
        case State::givingWay:
            return Status::hardwareInUse;
        case State::claimRefused:
            return Status::hardwareUnreachable;
    }

    // Reached only for a value outside the enumeration.
    return Status::waitingForHardware;
}
} // namespace

HardwareClaim::HardwareClaim (HubConnection& hubLink, EditorConnection& editorLink, const HubLinkTimings& timings)
    : hub (hubLink),
      editor (editorLink),
      tracker (timings.lostUnitWait, timings.deliveryTimeout, timings.giveWayToHolder)
{
}

HardwareClaim::~HardwareClaim() { stopTimer(); }

//==============================================================================
void HardwareClaim::unitListed (const std::string& name, uint8_t state)
{
    const auto now = ClaimTracker::Clock::now();
    change ([&] { return tracker.unitListed (name, state, now); });
}

void HardwareClaim::claimAnswered (const std::string& name, bool success)
{
    change ([&] { return tracker.claimAnswered (name, success); });
}

void HardwareClaim::unitLost (const std::string& name, uint8_t reclaimed)
{
    change ([&] { return tracker.unitLost (name, reclaimed); });
}

void HardwareClaim::linkStateChanged (int state)
{
    const auto now = ClaimTracker::Clock::now();
    // Any link state other than 1 counts as the link lost.
    change ([&] { return state == 1 ? tracker.linkRegistered (now) : tracker.linkLost (now); });
}

void HardwareClaim::pick (const std::string& name)
{
    change ([&] { return tracker.picked (name); });
}

void HardwareClaim::forgetSelection()
{
    // Forgetting the selection is told to the tracker as a change of hub, which clears its list,
    // its unanswered claims and any pick.
    change ([&] { return tracker.hubChanged(); });
}

void HardwareClaim::restoreSelection (const std::string& name)
{
    change ([&] { return tracker.restored (name); });
}

void HardwareClaim::timerCallback()
{
    // Stopped first: the effects of timePassed start it again when another wait is due.
    stopTimer();
    const auto now = ClaimTracker::Clock::now();
    change ([&] { return tracker.timePassed (now); });
}

//==============================================================================
template <typename Change>
void HardwareClaim::change (Change&& makeChange)
{
    ClaimTracker::Effects effects;
    {
        const juce::ScopedLock held (lock);
        effects = makeChange();
        // Holding is copied under the same lock as the tracker change, so it matches the state the
        // effects came from.
        holding = tracker.isHolding();
    }

    // Effects are performed outside the lock, as ClaimTracker::Effects asks, and in its order:
    // claim, values, timer, then letting go.
    perform (effects);
    viewChanged();
}

void HardwareClaim::perform (const ClaimTracker::Effects& effects)
{
    // A claim the link cannot send counts as refused; the answer to that claims nothing.
    if (!effects.claim.empty() && !hub.sendHardwareTarget (effects.claim))
    {
        ClaimTracker::Effects refused;
        {
            const juce::ScopedLock held (lock);
            refused = tracker.claimNotSent (effects.claim);
            holding = tracker.isHolding();
        }

        // Performed at once, before this call's own values, timer and letting go.
        perform (refused);
    }

    if (effects.sendValues)
        hub.sendAllControls();

    // A timer runs only while a wait is under way.
    if (effects.wakeAt)
        startTimer (juce::jmax (
            1,
            (int) std::chrono::ceil<std::chrono::milliseconds> (*effects.wakeAt - ClaimTracker::Clock::now()).count()));
    else
        stopTimer();

    // Ending the connection is the only way to give a unit back; the link connects again at once.
    if (effects.letGo)
        hub.reconnect();
}

//==============================================================================
std::string HardwareClaim::getSelectedName() const
{
    const juce::ScopedLock held (lock);
    return tracker.getSelected();
}

std::map<std::string, uint8_t> HardwareClaim::getAvailable() const
{
    const juce::ScopedLock held (lock);
    return tracker.getUnits();
}

bool HardwareClaim::isClaimPending() const
{
    const juce::ScopedLock held (lock);
    return tracker.isClaimPending();
}

HardwareView HardwareClaim::getView() const
{
    const juce::ScopedLock held (lock);
    return makeView();
}

HardwareView HardwareClaim::makeView() const
{
    HardwareView view;
    view.units = tracker.getUnits();
    view.target = tracker.getChoice();
    view.version = viewVersion;
    const auto& granted = tracker.getGranted();
    // In the claiming state the panel shows as held only when the unit granted is the selection,
    // which during a pick is the choice before it.
    view.status = statusOf (tracker.getState(), !granted.empty() && granted == tracker.getSelected());
    // The wait length is rounded up, so 1500 ms shows as 2 seconds.
    view.waitSeconds = (int) std::chrono::ceil<std::chrono::seconds> (tracker.getWaitLength()).count();

    // The hub lists the unit this instance holds as claimed to everyone else only.
    if (const auto held = view.units.find (granted); held != view.units.end())
        held->second = 1;

    return view;
}

void HardwareClaim::viewChanged()
{
    HardwareView view;
    {
        const juce::ScopedLock held (lock);
        // Counted up under the lock together with building the view, so each view sent after a
        // change has a new version.
        ++viewVersion;
        view = makeView();
    }

    editor.withEditor ([&view] (ProcessorChangeListener& e) { e.showHardware (view); });
}

void HardwareClaim::showViewInEditor()
{
    // Shows the current view again without counting up its version.
    const auto view = getView();
    editor.withEditor ([&view] (ProcessorChangeListener& e) { e.showHardware (view); });
}
