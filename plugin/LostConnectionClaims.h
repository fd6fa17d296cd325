#pragma once

#include "hub/LostUnitWait.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

/** What the hub may still do for this instance's lost connections: a connection whose link went
    silent is still alive to the hub until it notices that it has died, keeps the unit it was
    given, and may yet read the claims it sent last and give it those units.

    The hub's list cannot tell a lost connection of this instance from another client, so its news
    is weighed here: a unit listed as claimed that a lost connection held or claimed may be its;
    a unit claimed anew is taken for a lost connection's when it is the one its next unanswered
    claim names, as the hub reads a connection's claims in order (the claim is then answered: it
    counts once). Each lost connection's business ends when the hub shows that it let its unit go
    with no claim of its left unanswered, or when its own wait (LostUnitWait, from its own outage)
    has passed.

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

    /** A new connection has registered: the connections lost since the last one are waited for
        from now on, as long as their outage suggests; returns how long that is, or nothing when
        none was lost. The silence is how long the link waits without delivering anything before it
        gives a connection up. */
    std::optional<LostUnitWait::Duration> connectionRegistered (Clock::time_point now, LostUnitWait::Duration silence,
                                                                const LostUnitWait& wait);

    /** Takes in the hub's news of a unit; returns whether a lost connection may be the one that
        has claimed it (for claimedAnew and stillClaimed; false otherwise). */
    bool takeNews (const std::string& unit, News news);

    /** Whether a lost connection may hold the unit, or still claim it. */
    bool mayHold (const std::string& unit) const;

    /** Lets go of the lost connections whose wait has passed; returns whether there were any. */
    bool endWaitsPassed (Clock::time_point now);

    /** When the next wait passes; nothing while no wait is under way. */
    std::optional<Clock::time_point> getNextWaitEnd() const;

    bool isPending() const noexcept { return !lost.empty(); }

    /** Another hub is used: nothing of the lost connections counts any more. */
    void clear() { lost.clear(); }

private:
    struct Connection
    {
        std::string held;                    // the unit the hub may still give it
        std::vector<std::string> unanswered; // in the order the hub reads them
        Clock::time_point lostAt;
        std::optional<Clock::time_point> waitEnd; // set once the next connection registers
    };

    bool answerNextClaim (const std::string& unit);
    void forgetThoseDone();

    std::vector<Connection> lost; // oldest first

    JUCE_LEAK_DETECTOR (LostConnectionClaims)
};
