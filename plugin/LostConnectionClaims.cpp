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
    const auto releasedJustNow = std::exchange (movedFrom, {});

    // Right after a lost connection's unit was listed as free, only the claim the hub reads next,
    // of another unit, shows that it moved on; any other news shows that the hub let it go.
    if (!releasedJustNow.empty())
    {
        const auto movedOn = news == News::claimedAnew && unit != releasedJustNow &&
                             !unansweredClaims.empty() && unansweredClaims.front() == unit;

        if (!movedOn)
            unansweredClaims.clear();
    }

    switch (news)
    {
        case News::freed:
        case News::removed:
            if (heldUnits.erase (unit) != 0 && !unansweredClaims.empty())
                movedFrom = unit;

            return false;

        case News::claimedAnew:
            return answerClaim (unit);

        case News::stillClaimed:
            return mayHold (unit);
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
    movedFrom.clear();
}

bool LostConnectionClaims::answerClaim (const std::string& unit)
{
    // The hub reads a connection's claims in order: those before this one were answered too.
    const auto claim = std::find (unansweredClaims.begin(), unansweredClaims.end(), unit);

    if (claim == unansweredClaims.end())
        return false;

    unansweredClaims.erase (unansweredClaims.begin(), std::next (claim));
    heldUnits.insert (unit);
    return true;
}
