#include "plugin/HardwareClaim.h"

#include <algorithm>

using Status = HardwareView::Status;

HardwareClaim::HardwareClaim (HubConnection& hubLink, EditorConnection& editorLink)
    : hub (hubLink),
      editor (editorLink)
{
}

void HardwareClaim::unitListed (const std::string& name, uint8_t state)
{
    auto claimAgain = false;
    {
        const juce::ScopedLock held (lock);

        if (state == 0xFF)
        {
            availableHardware.erase (name);

            if (name == selectedHardwareName)
            {
                selectedHardwareName.clear();
                status = Status::hardwareRemoved;
            }

            if (name == grantedName)
                grantedName.clear();

            if (name == awaitedName)
                awaitedName.clear();

            numStaleClaims = name == staleClaimUnit ? 0 : numStaleClaims;
        }
        else
        {
            const auto known = availableHardware.find (name);
            const auto claimedBefore = known != availableHardware.end() && known->second == 0;
            availableHardware[name] = state;
            const auto wanted = name == selectedHardwareName && !isClaimOutstanding (name);

            if (wanted && state == 1)
            {
                claimAgain = true;
            }
            else if (wanted && state == 0 && !holdingHardware)
            {
                // The unit held when the link was lost, listed as claimed by a new connection, is
                // most likely still held by the dead one until the hub notices: it is waited for.
                // Claimed anew, by anyone else than a lost connection of this instance, it is theirs.
                if (name == awaitedName && (!claimedBefore || takeStaleClaim (name)))
                {
                    status = Status::hardwareInUse;
                }
                else
                {
                    selectedHardwareName.clear();
                    awaitedName.clear();
                    status = Status::hardwareReclaimed;
                }
            }
        }

        updateHolding();
    }

    // The selected unit is listed as available again: claimed once more, outside the lock.
    if (claimAgain)
        sendClaim (name);

    viewChanged();
}

void HardwareClaim::claimAnswered (const std::string& name, bool success)
{
    auto confirmed = false;
    auto release = false;
    {
        const juce::ScopedLock held (lock);
        forgetClaim (name);

        if (success)
            confirmed = takeGrant (name, release);
        else
            release = takeRefusal (name);

        updateHolding();
    }

    if (confirmed)
        hub.sendAllControls();

    viewChanged();

    if (release)
        letGo();
}

bool HardwareClaim::takeGrant (const std::string& name, bool& release)
{
    // The hub now gives this instance this unit, and none it gave before.
    grantedName = name;
    const auto& choice = pickedName.empty() ? selectedHardwareName : pickedName;

    if (availableHardware.count (name) != 0 && (name == choice || name == selectedHardwareName))
    {
        if (name == pickedName)
            pickedName.clear();

        selectedHardwareName = name;
        awaitedName.clear();
        return true;
    }

    // Granted after the choice moved on (a restore, a pick, a claim of another unit): let go at
    // once, unless the grant of the choice, still to come, takes its place anyway.
    release = !isClaimOutstanding (choice);
    return false;
}

bool HardwareClaim::takeRefusal (const std::string& name)
{
    const auto wasPicked = name == pickedName;

    if (wasPicked && !isClaimOutstanding (name))
        pickedName.clear();

    if (wasPicked || name == selectedHardwareName)
        status = Status::hardwareUnreachable;

    // Refused while another client holds it: theirs, as if it had been listed so after the answer.
    const auto listed = availableHardware.find (name);

    if (name == selectedHardwareName && name != awaitedName && listed != availableHardware.end() && listed->second == 0)
    {
        selectedHardwareName.clear();
        status = Status::hardwareReclaimed;
    }

    // A unit the hub still gives this instance, which is no longer its choice (a restored state
    // named another), is let go.
    const auto& choice = pickedName.empty() ? selectedHardwareName : pickedName;
    return !grantedName.empty() && grantedName != choice && !isClaimOutstanding (choice);
}

void HardwareClaim::unitLost (const std::string& name, uint8_t reclaimed)
{
    {
        const juce::ScopedLock held (lock);
        // Taken by a claim a lost connection of this instance left behind: waited for again.
        const auto byOwnClaim = name == selectedHardwareName && reclaimed == 1 && takeStaleClaim (name);

        if (byOwnClaim)
        {
            awaitedName = name;
            status = Status::hardwareInUse;
        }
        else if (name == selectedHardwareName)
        {
            if (reclaimed == 1)
                selectedHardwareName.clear();

            status = reclaimed == 1 ? Status::hardwareReclaimed : Status::hardwareDisconnected;
        }

        if (name == grantedName)
            grantedName.clear();

        if (name == awaitedName && !byOwnClaim)
            awaitedName.clear();

        updateHolding();
    }

    viewChanged();
}

void HardwareClaim::linkStateChanged (int state)
{
    {
        const juce::ScopedLock held (lock);
        registered = state == 1;
        status = Status::waitingForHardware;

        if (!registered)
        {
            // The hub lets the unit go with the connection, though maybe only once it notices that
            // the connection has died. The selection stays, so that the unit is claimed again.
            if (!selectedHardwareName.empty() &&
                (grantedName == selectedHardwareName || isClaimOutstanding (selectedHardwareName)))
            {
                numStaleClaims = staleClaimUnit == selectedHardwareName ? numStaleClaims : 0;
                staleClaimUnit = awaitedName = selectedHardwareName;
                numStaleClaims += (int) std::count (outstandingClaims.begin(), outstandingClaims.end(), awaitedName);
            }

            availableHardware.clear();
            grantedName.clear();
            pickedName.clear();
            outstandingClaims.clear();
        }

        updateHolding();
    }

    viewChanged();
}

void HardwareClaim::pick (const std::string& name)
{
    if (name.size() != 10)
        return;

    {
        const juce::ScopedLock held (lock);
        pickedName = name;
        awaitedName.clear();
        numStaleClaims = 0;
    }

    // A pick the link cannot send is forgotten.
    if (!sendClaim (name))
    {
        const juce::ScopedLock held (lock);

        if (pickedName == name)
            pickedName.clear();
    }

    viewChanged();
}

void HardwareClaim::forgetSelection()
{
    {
        const juce::ScopedLock held (lock);
        selectedHardwareName.clear();
        pickedName.clear();
        awaitedName.clear();
        numStaleClaims = 0;

        // The link starts again with another hub: nothing of this one's counts any more.
        registered = false;
        availableHardware.clear();
        grantedName.clear();
        outstandingClaims.clear();
        status = Status::waitingForHardware;
        updateHolding();
    }

    viewChanged();
}

void HardwareClaim::restoreSelection (const std::string& name)
{
    switch (takeRestoredSelection (name))
    {
        case Step::sendAllControls:
            hub.sendAllControls();
            break;
        case Step::claim:
            sendClaim (name);
            break;
        case Step::release:
            letGo();
            break;
        case Step::none:
            break;
    }

    viewChanged();
}

HardwareClaim::Step HardwareClaim::takeRestoredSelection (const std::string& name)
{
    const juce::ScopedLock held (lock);

    // Before the link has started, the unit is claimed once the hub lists it.
    if (!hub.isStarted())
    {
        selectedHardwareName = name;
        return Step::none;
    }

    // The restored unit is the choice now, whatever was picked or waited for before.
    pickedName.clear();
    awaitedName.clear();
    numStaleClaims = 0;
    status = Status::waitingForHardware;

    if (holdingHardware && name == selectedHardwareName)
        return Step::sendAllControls;

    selectedHardwareName = name;
    updateHolding();

    if (!name.empty() && availableHardware.count (name) != 0)
        return Step::claim;

    if (!grantedName.empty())
    {
        grantedName.clear();
        return Step::release;
    }

    return Step::none;
}

//==============================================================================
bool HardwareClaim::sendClaim (const std::string& name)
{
    {
        const juce::ScopedLock held (lock);
        outstandingClaims.push_back (name);
    }

    if (hub.sendHardwareTarget (name))
        return true;

    const juce::ScopedLock held (lock);
    const auto last = std::find (outstandingClaims.rbegin(), outstandingClaims.rend(), name);

    if (last != outstandingClaims.rend())
        outstandingClaims.erase (std::next (last).base());

    return false;
}

bool HardwareClaim::isClaimOutstanding (const std::string& name) const
{
    return std::find (outstandingClaims.begin(), outstandingClaims.end(), name) != outstandingClaims.end();
}

bool HardwareClaim::takeStaleClaim (const std::string& name)
{
    if (name != staleClaimUnit || numStaleClaims == 0)
        return false;

    --numStaleClaims;
    return true;
}

void HardwareClaim::forgetClaim (const std::string& name)
{
    // The hub answers the claims of a connection in the order they were made.
    const auto first = std::find (outstandingClaims.begin(), outstandingClaims.end(), name);

    if (first != outstandingClaims.end())
        outstandingClaims.erase (first);
}

void HardwareClaim::updateHolding() { holdingHardware = !grantedName.empty() && grantedName == selectedHardwareName; }

void HardwareClaim::letGo()
{
    // Ending the connection is the only way to give a unit back; the link connects again at once.
    hub.reconnect();
}

//==============================================================================
std::string HardwareClaim::getSelectedName() const
{
    const juce::ScopedLock held (lock);
    return selectedHardwareName;
}

std::map<std::string, uint8_t> HardwareClaim::getAvailable() const
{
    const juce::ScopedLock held (lock);
    return availableHardware;
}

bool HardwareClaim::isClaimPending() const
{
    const juce::ScopedLock held (lock);
    return !outstandingClaims.empty();
}

HardwareView HardwareClaim::getView() const
{
    const juce::ScopedLock held (lock);
    return makeView();
}

HardwareView HardwareClaim::makeView() const
{
    HardwareView view;
    view.units = availableHardware;
    view.target = pickedName.empty() ? selectedHardwareName : pickedName;
    view.version = viewVersion;

    if (!registered)
        view.status = Status::waitingForHub;
    else if (holdingHardware)
        view.status = Status::unitHeld;
    else
        view.status = status;

    // The hub lists the unit this instance holds as claimed to everyone else only.
    if (holdingHardware)
        view.units[grantedName] = 1;

    return view;
}

void HardwareClaim::viewChanged()
{
    HardwareView view;
    {
        const juce::ScopedLock held (lock);
        ++viewVersion;
        view = makeView();
    }

    editor.withEditor ([&view] (ProcessorChangeListener& e) { e.showHardware (view); });
}

void HardwareClaim::showViewInEditor()
{
    const auto view = getView();
    editor.withEditor ([&view] (ProcessorChangeListener& e) { e.showHardware (view); });
}
