#include "plugin/HardwareClaim.h"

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
                selectedHardwareName.clear();

            if (name == grantedName)
                grantedName.clear();
        }
        else
        {
            availableHardware[name] = state;

            if (state == 1 && name == selectedHardwareName)
                claimAgain = true;
            else if (!holdingHardware && state == 0 && name == selectedHardwareName)
                selectedHardwareName.clear();
        }
    }

    // The selected unit is listed as available again: claimed once more, outside the lock.
    if (claimAgain)
        claim (name);

    changed();
    editor.withEditor ([&] (ProcessorChangeListener& e) { e.updateHardwareUnit (name, state); });
}

void HardwareClaim::claimAnswered (const std::string& name, bool success)
{
    auto confirmed = false;
    auto release = false;
    {
        const juce::ScopedLock held (lock);

        if (success && availableHardware.count (name) != 0)
        {
            selectedHardwareName = name;
            grantedName = name;
            holdingHardware = true;
            confirmed = true;
        }
        else if (!success && !grantedName.empty() && grantedName != selectedHardwareName)
        {
            // A restored state named a unit the hub refused, while it still gives this
            // instance the unit it held before: that one is let go.
            grantedName.clear();
            release = true;
        }
        else if (!success)
        {
            // The hub still gives this instance the unit it held before the refused claim.
            holdingHardware = !grantedName.empty() && grantedName == selectedHardwareName;
        }
    }

    if (confirmed)
        hub.sendAllControls();

    changed();
    editor.withEditor ([&] (ProcessorChangeListener& e) { e.hardwareTargetResult (name, success); });

    if (release)
        letGo();
}

void HardwareClaim::unitLost (const std::string& name, uint8_t reclaimed)
{
    {
        const juce::ScopedLock held (lock);

        if (name == selectedHardwareName)
        {
            if (reclaimed == 1)
                selectedHardwareName.clear();

            holdingHardware = false;
        }

        if (name == grantedName)
            grantedName.clear();
    }

    changed();
    editor.withEditor ([&] (ProcessorChangeListener& e) { e.hardwareConnectionLost (name, reclaimed != 0); });
}

void HardwareClaim::linkStateChanged (int state)
{
    if (state == 1)
    {
        changed();
        editor.withEditor ([] (ProcessorChangeListener& e) { e.setConnectionStatus (1); });
        return;
    }

    // The hub has let the unit go with the connection. The selection stays, so that the unit
    // is claimed again once the hub is back.
    std::string selected;
    {
        const juce::ScopedLock held (lock);
        availableHardware.clear();
        grantedName.clear();
        holdingHardware = false;
        selected = selectedHardwareName;
    }

    changed();
    editor.withEditor (
        [&selected] (ProcessorChangeListener& e)
        {
            e.resetHardwareList (selected);
            e.setConnectionStatus (0);
        });
}

void HardwareClaim::claim (const std::string& name)
{
    if (name.size() != 10)
        return;

    holdingHardware = false;
    hub.sendHardwareTarget (name);
}

void HardwareClaim::forgetSelection()
{
    {
        const juce::ScopedLock held (lock);
        selectedHardwareName.clear();
    }

    changed();
    editor.withEditor (
        [] (ProcessorChangeListener& e)
        {
            e.resetHardwareList ({});
            e.setConnectionStatus (0);
        });
}

void HardwareClaim::restoreSelection (const std::string& name)
{
    switch (takeRestoredSelection (name))
    {
        case Step::sendAllControls:
            hub.sendAllControls();
            break;
        case Step::claim:
            claim (name);
            break;
        case Step::release:
            letGo();
            break;
        case Step::showState:
            changed();
            showState (takeSnapshot());
            break;
        case Step::none:
            break;
    }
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

    if (holdingHardware && name == selectedHardwareName)
        return Step::sendAllControls;

    const auto selectionChanged = name != selectedHardwareName;
    selectedHardwareName = name;
    holdingHardware = false;

    if (!name.empty() && availableHardware.count (name) != 0)
        return Step::claim;

    if (!grantedName.empty())
    {
        grantedName.clear();
        return Step::release;
    }

    return selectionChanged ? Step::showState : Step::none;
}

void HardwareClaim::letGo()
{
    // Ending the connection is the only way to give a unit back; the link connects again at once.
    hub.reconnect();
}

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

HardwareClaim::Snapshot HardwareClaim::takeSnapshot() const
{
    Snapshot snapshot;
    {
        const juce::ScopedLock held (lock);
        snapshot.hardware = availableHardware;
        snapshot.target = availableHardware.count (selectedHardwareName) != 0 ? selectedHardwareName : std::string();
    }

    snapshot.registered = hub.isRegistered();
    return snapshot;
}

void HardwareClaim::catchUpEditor (uint32_t changesBeforeSnapshot)
{
    // Each pass posts the whole state after the notifications posted before it; a change made
    // while it was taken makes another pass, so that the last state posted is never stale.
    for (auto seen = changesBeforeSnapshot; seen != numChanges.load();)
    {
        seen = numChanges.load();
        showState (takeSnapshot());
    }
}

void HardwareClaim::showState (const Snapshot& state)
{
    editor.withEditor (
        [&state] (ProcessorChangeListener& e)
        {
            e.resetHardwareList ({});

            for (const auto& [name, unitState] : state.hardware)
                e.updateHardwareUnit (name, unitState);

            if (!state.target.empty())
                e.hardwareTargetResult (state.target, true);

            if (!state.registered)
                e.setConnectionStatus (0);
            else if (state.target.empty())
                e.setConnectionStatus (1);
        });
}
