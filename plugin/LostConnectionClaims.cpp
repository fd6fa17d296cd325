#include "plugin/LostConnectionClaims.h"

#include <algorithm>

void LostConnectionClaims::connectionLost (const std::string& heldUnit, const std::vector<std::string>& claims,
                                           Clock::time_point now)
{
    if (heldUnit.empty() && claims.empty())
        return;

    if (!isPending())
        firstLost = now;

    if (!heldUnit.empty())
        heldUnits.insert (heldUnit);

    unansweredClaims.insert (unansweredClaims.end(), claims.begin(), claims.end());
}

std::optional<LostUnitWait::Duration> LostConnectionClaims::connectionRegistered (Clock::time_point now,
                                                                                  LostUnitWait::Duration silence,
                                                                                  const LostUnitWait& wait)
{
    if (!isPending())
        return std::nullopt;

    const auto outage = std::chrono::duration_cast<LostUnitWait::Duration> (now - firstLost) + silence;
    return wait.after (outage);
}

bool LostConnectionClaims::takeNews (const std::string& unit, News news)
{
    switch (news)
    {
        case News::freed:
        case News::removed:
            // Claims of a unit they held brought no news; read before they let it go.
            if (heldUnits.erase (unit) != 0)
                while (!unansweredClaims.empty() && unansweredClaims.front() == unit)
                    unansweredClaims.erase (unansweredClaims.begin());

            return false;

        case News::claimedAnew:
            return answerNextClaim (unit);

        case News::stillClaimed:
            return answerNextClaim (unit) || heldUnits.count (unit) != 0;
    }

    return false;
}

bool LostConnectionClaims::mayHold (const std::string& unit) const
{
    return heldUnits.count (unit) != 0 ||
           std::find (unansweredClaims.begin(), unansweredClaims.end(), unit) != unansweredClaims.end();
}

void LostConnectionClaims::clear()
{
    heldUnits.clear();
    unansweredClaims.clear();
}

bool LostConnectionClaims::answerNextClaim (const std::string& unit)
{
    // The hub reads a connection's claims in order, and claims of the unit it holds bring no news.
    const auto next = std::find_if (unansweredClaims.begin(), unansweredClaims.end(),
                                    [this] (const std::string& claim) { return heldUnits.count (claim) == 0; });

    if (next == unansweredClaims.end() || *next != unit)
        return false;

    unansweredClaims.erase (unansweredClaims.begin(), std::next (next));
    heldUnits.insert (unit);
    return true;
}
