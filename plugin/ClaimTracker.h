#pragma once

#include "plugin/ClaimTable.h"
#include "plugin/LostConnectionClaims.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

/** An instance's claim of a hardware unit as plain data: the state of ClaimTable, the choice,
    the hub's list and answers, and what lost connections may still do. It tells each piece of
    news from the hub, the user or the host as an event of the table, takes the table's row,
    and returns what the caller must do: claim a unit, send every value, give a unit back, start
    or end the wait for lost connections.

    No locks and no threads: HardwareClaim guards it and does what it returns. */
class ClaimTracker
{
public:
    using Clock = LostConnectionClaims::Clock;
    using State = ClaimTable::State;
    using Event = ClaimTable::Event;

    /** What the caller does, outside its lock, in this order. */
    struct Effects
    {
        std::string claim;                       // a unit to claim (recorded as on its way already)
        bool sendValues = false;                 // every value to the unit held
        bool letGo = false;                      // end the connection: the hub takes the unit back
        std::optional<Clock::time_point> wakeAt; // when timePassed is due; nothing: no wait under way
    };

    /** The silence is how long the link waits without delivering anything before it gives a
        connection up; the give-way how long a unit another client held stays free before it is
        claimed. */
    ClaimTracker (const LostUnitWait& lostUnitWait, LostUnitWait::Duration silenceBeforeLoss,
                  std::chrono::milliseconds giveWayToHolder);

    Effects linkLost (Clock::time_point now);
    Effects linkRegistered (Clock::time_point now);
    /** An "AHWL" entry: 1 free, 0 claimed by another client, 0xFF gone. */
    Effects unitListed (const std::string& name, uint8_t listing, Clock::time_point now);
    Effects claimAnswered (const std::string& name, bool granted);
    /** A "CTHL": the unit went away (0) or another client claimed it (1). */
    Effects unitLost (const std::string& name, uint8_t reclaimed);
    /** The user's pick: claimed at once, or forgotten when the link cannot send the claim. */
    Effects picked (const std::string& name);
    Effects restored (const std::string& name);
    /** A wait may have ended: for lost connections, or a unit given way (a timer woke up). */
    Effects timePassed (Clock::time_point now);
    Effects hubChanged();
    /** A claim the link could not send: as refused, and a pick is forgotten. */
    Effects claimNotSent (const std::string& name);

    State getState() const noexcept { return state; }
    /** The unit wanted: the last pick, also while the hub has not answered it, or restored unit. */
    const std::string& getChoice() const noexcept { return choice; }
    /** The choice, but for a pick the hub has not answered yet: the choice before it. */
    const std::string& getSelected() const noexcept { return isPicking() ? pickFallback->choice : choice; }
    const std::map<std::string, uint8_t>& getUnits() const noexcept { return units; }
    /** The unit the hub gives this connection. */
    const std::string& getGranted() const noexcept { return granted; }
    bool isHolding() const noexcept { return state == State::holding; }
    bool isClaimPending() const noexcept { return !unanswered.empty(); }
    /** What the last news was, told as an event of the table; nothing when it concerned no choice. */
    std::optional<Event> getLastEvent() const noexcept { return lastEvent; }
    /** The length of the wait for lost connections that began with the last registration. */
    LostUnitWait::Duration getWaitLength() const noexcept { return waitLength; }

private:
    Effects apply (Event event);
    Effects apply (std::optional<Event> event, Effects effects);
    Effects finish (Effects effects);
    void keepOnlyTheChoice (Effects& effects);
    void noteWhoHoldsTheChoice();
    std::optional<Clock::time_point> nextWake() const;
    std::optional<Event> classifyListing (const std::string& name, uint8_t listing);
    Event classifyRestore (const std::string& name) const;
    Event classifyRefusal();
    void answer (const std::string& name);
    bool isOnItsWay (const std::string& name) const;
    bool isPicking() const noexcept { return pickFallback.has_value(); }
    void forgetPick();
    bool isRegistered() const noexcept { return state != State::waitingForHub; }

    const LostUnitWait wait;
    const LostUnitWait::Duration silence;
    const std::chrono::milliseconds giveWay;

    State state = State::waitingForHub;
    std::string choice;
    struct BeforePick
    {
        std::string choice;
        State state;
        bool heldElsewhere;
    };

    std::optional<BeforePick> pickFallback; // while a pick awaits its answer
    std::string granted;                    // given to this connection by the hub
    std::vector<std::string> unanswered;    // claims on this connection, in the order sent
    std::map<std::string, uint8_t> units;   // as this connection's hub lists them
    std::string claimTold;                  // taken from this connection: its listing is no news
    LostConnectionClaims lostConnections;
    LostUnitWait::Duration waitLength {};
    std::optional<Clock::time_point> giveWayEnds; // while the state is givingWay
    bool heldElsewhere = false;                   // the choice was last seen held by another client
    std::optional<Event> lastEvent;

    JUCE_LEAK_DETECTOR (ClaimTracker)
};
