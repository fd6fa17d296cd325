/*
 * Keeps, for each lost hub connection, the unit it held and its unanswered claims, and weighs the
 * hub's later news of units against them. connectionLost records an entry, connectionRegistered
 * gives the entries not yet timed a wait end from their outage, takeNews answers claims or drops
 * held units and then forgets finished entries, and endWaitsPassed drops entries whose wait is
 * over, with getNextWaitEnd telling when that comes. All state is the one lost vector, oldest
 * first, so a claimed unit is credited to the oldest connection whose next claim names it.
 */
#include "plugin/LostConnectionClaims.h"

#include <algorithm>

void LostConnectionClaims::connectionLost (const std::string& heldUnit, const std::vector<std::string>& claims,
                                           Clock::time_point now)
{
    // A connection with neither a held unit nor an unanswered claim can bring no news, so it is
    // not recorded.
    if (!heldUnit.empty() || !claims.empty())
        lost.push_back ({ heldUnit, claims, now, std::nullopt });
}

std::optional<LostUnitWait::Duration> LostConnectionClaims::connectionRegistered (Clock::time_point now,
                                                                                  LostUnitWait::Duration silence,
                                                                                  const LostUnitWait& wait)
{
    std::optional<LostUnitWait::Duration> longest;

    for (auto& connection : lost)
    {
        // Entries already timed keep their wait end; only connections lost since the previous
        // registration are timed here.
        if (connection.waitEnd)
            continue;

        // The outage adds the silence the link waited before giving up to the time since the loss:
        // lost 2 s ago with a 5 s silence gives 7 s to wait.after.
        const auto outage = std::chrono::duration_cast<LostUnitWait::Duration> (now - connection.lostAt) + silence;
        const auto length = wait.after (outage);
        connection.waitEnd = now + length;
        // The longest of the newly set waits is returned, so one check can be scheduled that
        // covers them all; it stays empty when nothing was newly timed.
        longest = longest ? std::max (*longest, length) : length;
    }

    return longest;
}

bool LostConnectionClaims::takeNews (const std::string& unit, News news)
{
    auto byLostConnection = false;

    switch (news)
    {
        case News::freed:
        case News::removed:
            // Claims of a unit it held brought no news; read before it let the unit go.
            for (auto& connection : lost)
            {
                if (connection.held != unit)
                    continue;

                // A freed or removed unit can no longer be given to the connection that held it.
                connection.held.clear();

                while (!connection.unanswered.empty() && connection.unanswered.front() == unit)
                    connection.unanswered.erase (connection.unanswered.begin());
            }

            break;

        case News::claimedAnew:
            byLostConnection = answerNextClaim (unit);
            break;

        case News::stillClaimed:
            // A unit still claimed with nothing known of it may be one a lost connection holds or
            // claims anywhere in its list, not only as its next claim.
            byLostConnection = answerNextClaim (unit) || mayHold (unit);
            break;
    }

    // Runs after every piece of news, so a connection left holding and claiming nothing drops out
    // before its wait ends.
    forgetThoseDone();
    return byLostConnection;
}

bool LostConnectionClaims::mayHold (const std::string& unit) const
{
    return std::any_of (lost.begin(), lost.end(),
                        [&] (const Connection& connection)
                        {
                            return connection.held == unit ||
                                   std::find (connection.unanswered.begin(), connection.unanswered.end(), unit) !=
                                       connection.unanswered.end();
                        });
}

bool LostConnectionClaims::endWaitsPassed (Clock::time_point now)
{
    const auto before = lost.size();
    // Entries with no wait end yet are kept whatever the time.
    lost.erase (std::remove_if (lost.begin(), lost.end(),
                                [now] (const Connection& connection)
                                { return connection.waitEnd && *connection.waitEnd <= now; }),
                lost.end());
    return lost.size() != before;
}

std::optional<LostConnectionClaims::Clock::time_point> LostConnectionClaims::getNextWaitEnd() const
{
    std::optional<Clock::time_point> next;

    for (const auto& connection : lost)
        if (connection.waitEnd)
            next = next ? std::min (*next, *connection.waitEnd) : *connection.waitEnd;

    return next;
}

bool LostConnectionClaims::answerNextClaim (const std::string& unit)
{
    // The hub reads a connection's claims in order, and claims of the unit it holds bring no news.
    for (auto& connection : lost)
    {
        auto& claims = connection.unanswered;
        // For example, held "A" with unanswered {"A", "B", "C"}: the next claim is "B", and news
        // of "B" erases "A" and "B", leaves {"C"} and makes "B" the held unit.
        const auto next = std::find_if (claims.begin(), claims.end(),
                                        [&] (const std::string& claim) { return claim != connection.held; });

        // Only the first match in oldest-first order takes the answer, so one piece of news counts
        // once.
        if (next != claims.end() && *next == unit)
        {
            claims.erase (claims.begin(), std::next (next));
            connection.held = unit;
            return true;
        }
    }

    return false;
}

void LostConnectionClaims::forgetThoseDone()
{
    lost.erase (std::remove_if (lost.begin(), lost.end(),
                                [] (const Connection& connection)
                                { return connection.held.empty() && connection.unanswered.empty(); }),
                lost.end());
}
