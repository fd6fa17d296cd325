#pragma once

#include "hub/LostUnitWait.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

/** What the hub may still do for this instance's lost connections: a connection whose link went
    silent is still alive to the hub until it notices that it has died, keeps the unit it was
    given, and may yet read the claims it sent last and give it those units.

    The hub's list cannot tell a lost connection of this instance from another client, so its news
    is weighed here: a unit listed as claimed that a lost connection held or claimed may be its;
    a unit claimed anew is taken for the lost connections' when it is the one their next
    unanswered claim names, as the hub reads a connection's claims in order (the claim is then
    answered: it counts once). This business ends when the hub shows that it let their units go
    with no claim of theirs left unanswered, or when the wait (LostUnitWait) has passed.

    Used under the claim's lock; no thread of its own. */
class LostConnectionClaims
{
public:
    using Clock = std::chrono::steady_clock;

    /** What the hub says of a unit. */
    enum class News
    {
        freed,        // listed as free
        removed,      // gone from the list
        claimedAnew,  // someone claimed it: listed as claimed once more, or taken from this instance's connection
        stillClaimed, // listed as claimed, with nothing known of it before (a new connection's list)
    };

    /** The connection ended, holding that unit (empty: none), with these claims unanswered. */
    void connectionLost (const std::string& heldUnit, const std::vector<std::string>& unansweredClaims,
                         Clock::time_point now);

    /** A new connection has registered: how long to wait for the hub to let the lost connections
        go, counted from now; nothing when there is nothing to wait for. The silence is how long
        the link waits without delivering anything before it gives a connection up. */
    std::optional<LostUnitWait::Duration> connectionRegistered (Clock::time_point now, LostUnitWait::Duration silence,
                                                                const LostUnitWait& wait);

    /** Takes in the hub's news of a unit; returns whether a lost connection may be the one that
        has claimed it (for claimedAnew and stillClaimed; false otherwise). */
    bool takeNews (const std::string& unit, News news);

    /** Whether a lost connection may hold the unit, or still claim it. */
    bool mayHold (const std::string& unit) const;

    /** Whether anything is left to wait for. */
    bool isPending() const noexcept { return !heldUnits.empty() || !unansweredClaims.empty(); }

    /** The wait has passed, or another hub is used: nothing of the lost connections counts any more. */
    void clear();

private:
    bool answerNextClaim (const std::string& unit);

    std::set<std::string> heldUnits;           // at most one a connection
    std::vector<std::string> unansweredClaims; // in the order the hub reads them
    Clock::time_point firstLost;

    JUCE_LEAK_DETECTOR (LostConnectionClaims)
};
