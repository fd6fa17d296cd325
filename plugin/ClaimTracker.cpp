#include "plugin/ClaimTracker.h"

#include <algorithm>

namespace
{
using News = LostConnectionClaims::News;

/** The hub names units with ten bytes: any other name is never claimed. */
bool isClaimable (const std::string& name) { return name.size() == 10; }
} // namespace

ClaimTracker::ClaimTracker (const LostUnitWait& lostUnitWait, LostUnitWait::Duration silenceBeforeLoss,
                            std::chrono::milliseconds giveWayToHolder)
    : wait (lostUnitWait),
      silence (silenceBeforeLoss),
      giveWay (giveWayToHolder)
{
}

//==============================================================================
ClaimTracker::Effects ClaimTracker::linkLost (Clock::time_point now)
{
    lostConnections.connectionLost (granted, unanswered, now);
    granted.clear();
    unanswered.clear();
    units.clear();
    claimTold.clear();

    // A pick the hub never answered is forgotten.
    forgetPick();
    return apply (Event::linkLost);
}

ClaimTracker::Effects ClaimTracker::linkRegistered (Clock::time_point now)
{
    if (const auto length = lostConnections.connectionRegistered (now, silence, wait))
        waitLength = *length;

    return apply (choice.empty() ? Event::registeredWithoutChoice : Event::registeredWithChoice);
}

ClaimTracker::Effects ClaimTracker::unitListed (const std::string& name, uint8_t listing, Clock::time_point now)
{
    if (listing == 0xFF && name == granted)
        granted.clear();

    auto event = classifyListing (name, listing);

    // Its holder, back from an outage, gets it first.
    if (event == Event::choiceListedFree && heldElsewhere)
    {
        event = Event::choiceFreedWhileHeldElsewhere;
        giveWayEnds = now + giveWay;
    }

    return apply (event, {});
}

ClaimTracker::Effects ClaimTracker::claimAnswered (const std::string& name, bool success)
{
    answer (name);

    if (success)
    {
        // The hub gives this connection this unit now, and none it gave before.
        granted = name;

        if (name != choice || units.count (name) == 0)
            return apply ({}, {});

        pickFallback.reset();
        return apply (Event::choiceGranted);
    }

    if (name != choice || isOnItsWay (name))
        return apply ({}, {});

    return apply (classifyRefusal());
}

ClaimTracker::Effects ClaimTracker::unitLost (const std::string& name, uint8_t reclaimed)
{
    if (name == granted)
        granted.clear();

    std::optional<Event> event;

    if (reclaimed == 1)
    {
        // The hub lists the claim that took it to everyone but the claimer: that news is this one.
        if (const auto listed = units.find (name); listed != units.end())
            listed->second = 0;

        claimTold = name;
        const auto byLostConnection = lostConnections.takeNews (name, News::claimedAnew);

        if (name == choice)
            event = byLostConnection ? Event::choiceClaimedByLostConnection : Event::choiceClaimedByAnother;
    }
    else
    {
        lostConnections.takeNews (name, News::removed);

        if (name == choice)
            event = Event::choiceWentAway;
    }

    return event ? apply (*event) : apply ({}, {});
}

ClaimTracker::Effects ClaimTracker::picked (const std::string& name)
{
    if (!isClaimable (name))
        return apply ({}, {});

    if (!isPicking())
        pickFallback = BeforePick { choice, state, heldElsewhere };

    choice = name;
    heldElsewhere = false;
    return apply (Event::picked);
}

ClaimTracker::Effects ClaimTracker::restored (const std::string& name)
{
    pickFallback.reset();
    const auto event = classifyRestore (name);
    choice = name;
    heldElsewhere = false;
    return apply (event);
}

ClaimTracker::Effects ClaimTracker::timePassed (Clock::time_point now)
{
    Effects effects;
    lastEvent.reset();

    // The wait for the unit is over once no lost connection that may hold it is waited for.
    if (lostConnections.endWaitsPassed (now) && !lostConnections.mayHold (choice))
        effects = apply (Event::waitExpired);

    if (giveWayEnds && now >= *giveWayEnds)
    {
        giveWayEnds.reset();
        effects = apply (Event::giveWayOver, effects);
    }

    // Woken early, or for a wait that has ended meanwhile: asks to be woken again when one is due.
    return finish (effects);
}

ClaimTracker::Effects ClaimTracker::hubChanged()
{
    lostConnections.clear();
    granted.clear();
    unanswered.clear();
    units.clear();
    claimTold.clear();
    pickFallback.reset();
    return apply (Event::hubChanged);
}

ClaimTracker::Effects ClaimTracker::claimNotSent (const std::string& name)
{
    const auto last = std::find (unanswered.rbegin(), unanswered.rend(), name);

    if (last != unanswered.rend())
        unanswered.erase (std::next (last).base());

    if (name != choice || isOnItsWay (name))
        return apply ({}, {});

    // A pick the link cannot send is forgotten; any other claim counts as refused.
    if (isPicking())
    {
        state = pickFallback->state;
        forgetPick();
        return apply ({}, {});
    }

    return apply (classifyRefusal());
}

//==============================================================================
ClaimTracker::Effects ClaimTracker::apply (Event event) { return apply (event, {}); }

ClaimTracker::Effects ClaimTracker::apply (std::optional<Event> event, Effects effects)
{
    lastEvent = event;

    if (const auto* row = event ? ClaimTable::find (state, *event) : nullptr)
    {
        state = row->to;

        if ((row->actions & ClaimTable::forgetChoice) != 0)
        {
            choice.clear();
            pickFallback.reset();
        }

        if ((row->actions & ClaimTable::claim) != 0)
        {
            effects.claim = choice;
            unanswered.push_back (choice);
        }

        effects.sendValues = effects.sendValues || (row->actions & ClaimTable::sendValues) != 0;
    }

    return finish (effects);
}

ClaimTracker::Effects ClaimTracker::finish (Effects effects)
{
    keepOnlyTheChoice (effects);
    noteWhoHoldsTheChoice();
    effects.wakeAt = nextWake();
    return effects;
}

void ClaimTracker::noteWhoHoldsTheChoice()
{
    if (state == State::waitingWhileInUse)
        heldElsewhere = true;
    else if (state == State::holding || choice.empty())
        heldElsewhere = false;

    if (state != State::givingWay)
        giveWayEnds.reset();
}

std::optional<ClaimTracker::Clock::time_point> ClaimTracker::nextWake() const
{
    const auto waitEnd = lostConnections.getNextWaitEnd();

    if (waitEnd && giveWayEnds)
        return std::min (*waitEnd, *giveWayEnds);

    return waitEnd ? waitEnd : giveWayEnds;
}

void ClaimTracker::keepOnlyTheChoice (Effects& effects)
{
    if (!granted.empty() && granted != choice && !isOnItsWay (choice))
    {
        effects.letGo = true;
        granted.clear();
    }
}

std::optional<ClaimTracker::Event> ClaimTracker::classifyListing (const std::string& name, uint8_t listing)
{
    const auto known = units.count (name) != 0;
    const auto toldAlready = name == claimTold;
    News news;

    if (toldAlready)
        claimTold.clear();

    if (listing == 0xFF)
    {
        units.erase (name);
        news = News::removed;
    }
    else
    {
        // Every claim is listed as claimed to the other clients, whoever held the unit before.
        units[name] = listing;
        news = listing == 1 ? News::freed : (known ? News::claimedAnew : News::stillClaimed);

        if (toldAlready && news == News::claimedAnew)
            return std::nullopt;
    }

    // The unit this connection holds: only a "CTHL" tells that another client took it.
    if (name == granted && news != News::removed)
        return std::nullopt;

    const auto byLostConnection = lostConnections.takeNews (name, news);

    // While a pick awaits its answer, the answer decides; a choice before it that is gone is forgotten.
    if (isPicking())
    {
        if (news == News::removed && name == pickFallback->choice)
            pickFallback->choice.clear();

        return std::nullopt;
    }

    if (name != choice)
        return std::nullopt;

    switch (news)
    {
        case News::removed:
            return Event::choiceRemoved;
        case News::freed:
            return isClaimable (name) ? std::optional (Event::choiceListedFree) : std::nullopt;
        case News::claimedAnew:
            return byLostConnection ? Event::choiceClaimedByLostConnection : Event::choiceClaimedByAnother;
        case News::stillClaimed:
            return byLostConnection ? Event::choiceInUseByLostConnection : Event::choiceInUseByAnother;
    }

    return std::nullopt;
}

ClaimTracker::Event ClaimTracker::classifyRestore (const std::string& name) const
{
    if (!isRegistered())
        return Event::restoredWhileHubAway;

    if (name.empty())
        return Event::restoredNone;

    if (name == granted)
        return Event::restoredHeld;

    const auto listed = units.find (name);

    if (listed == units.end() || !isClaimable (name))
        return Event::restoredUnlisted;

    if (listed->second == 1)
        return Event::restoredFree;

    return lostConnections.mayHold (name) ? Event::restoredInUseByLostConnection : Event::restoredInUseByAnother;
}

ClaimTracker::Event ClaimTracker::classifyRefusal()
{
    // A refused pick leaves the choice it replaced, and the unit still held, if any.
    const auto wasPicking = isPicking();
    forgetPick();

    if (!choice.empty() && choice == granted)
        return Event::pickRefusedWhileHolding;

    if (wasPicking)
        return Event::choiceRefused;

    // The choice's own claim refused while another client holds it: theirs.
    const auto listed = units.find (choice);
    const auto inUse = listed != units.end() && listed->second == 0 && !lostConnections.mayHold (choice);
    return inUse ? Event::refusedWhileClaimedByAnother : Event::choiceRefused;
}

void ClaimTracker::forgetPick()
{
    if (!isPicking())
        return;

    const auto before = *std::exchange (pickFallback, std::nullopt);
    choice = before.choice;
    heldElsewhere = before.heldElsewhere;
}

void ClaimTracker::answer (const std::string& name)
{
    // The hub answers a connection's claims in the order they were sent.
    const auto first = std::find (unanswered.begin(), unanswered.end(), name);

    if (first != unanswered.end())
        unanswered.erase (first);
}

bool ClaimTracker::isOnItsWay (const std::string& name) const
{
    return !name.empty() && std::find (unanswered.begin(), unanswered.end(), name) != unanswered.end();
}
