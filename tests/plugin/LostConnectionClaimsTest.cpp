// What a lost connection of this instance may still hold or claim at the hub, weighed from the
// hub's news alone, and how long it is waited for.

#include "plugin/LostConnectionClaims.h"

#include <gtest/gtest.h>

namespace
{
using News = LostConnectionClaims::News;
using Clock = LostConnectionClaims::Clock;
using namespace std::chrono_literals;

const Clock::time_point lost {};

struct Heard
{
    const char* unit;
    News news;
    bool byLostConnection; // what takeNews answers
};
} // namespace

TEST (LostConnectionClaims, ANewsIsTakenForTheLostConnectionsOnlyWhileItsBusinessLasts)
{
    struct Case
    {
        const char* what;
        const char* held;
        std::vector<std::string> unanswered;
        std::vector<Heard> heard;
        bool pendingAfterwards;
    };

    // clang-format off
    const std::vector<Case> cases {
        { "its unanswered claim explains one claim, once", "", { "A" },
          { { "A", News::claimedAnew, true }, { "A", News::claimedAnew, false } }, true },
        { "a new connection's list shows what it held or claimed as maybe its", "A", { "B" },
          { { "A", News::stillClaimed, true }, { "B", News::stillClaimed, true }, { "C", News::stillClaimed, false } },
          true },
        { "its unit freed with nothing unanswered: the hub let it go", "A", {},
          { { "A", News::freed, false }, { "A", News::claimedAnew, false } }, false },
        { "away and back, read before the new connection came: once its unit is free, a claim of it is another's",
          "A", { "B", "A" }, { { "A", News::freed, false }, { "A", News::claimedAnew, false } }, true },
        { "away and back, the first read before the new connection came", "A", { "B", "B", "A" },
          { { "A", News::freed, false }, { "B", News::stillClaimed, true },
            { "B", News::freed, false }, { "A", News::claimedAnew, true } }, true },
        { "away and back, read after the new connection came: each claim in turn, then let go", "A", { "B", "A" },
          { { "A", News::freed, false }, { "B", News::claimedAnew, true },
            { "B", News::freed, false }, { "A", News::claimedAnew, true },
            { "A", News::freed, false } }, false },
        { "a pick repeated while the hub hung: the repeat brings no news", "A", { "B", "B", "A" },
          { { "A", News::freed, false }, { "B", News::claimedAnew, true },
            { "B", News::freed, false }, { "A", News::claimedAnew, true } }, true },
        { "its unit removed from the hub", "A", {},
          { { "A", News::removed, false } }, false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LostConnectionClaims claims;
        claims.connectionLost (c.held, c.unanswered, lost);

        for (const auto& heard : c.heard)
            EXPECT_EQ (claims.takeNews (heard.unit, heard.news), heard.byLostConnection) << heard.unit;

        EXPECT_EQ (claims.isPending(), c.pendingAfterwards);
    }
}

TEST (LostConnectionClaims, IsWaitedForAboutAsLongAgainAsTheOutageLasted)
{
    const LostUnitWait wait; // 5 s at least, 125 s at most, the outage and 2 s otherwise
    const auto silence = 5s; // waited through before the link gives a connection up

    struct Case
    {
        Clock::duration untilRegistered;
        std::optional<LostUnitWait::Duration> waited;
    };

    for (const auto& c : { Case { 0s, 7s }, Case { 30s, 37s }, Case { 10min, 125s } })
    {
        LostConnectionClaims claims;
        claims.connectionLost ("A", {}, lost);
        EXPECT_EQ (claims.connectionRegistered (lost + c.untilRegistered, silence, wait), c.waited);
    }

    LostConnectionClaims nothingHeld;
    nothingHeld.connectionLost ("", {}, lost);
    EXPECT_EQ (nothingHeld.connectionRegistered (lost, 0s, wait), std::nullopt) << "nothing to wait for";

    LostConnectionClaims restarted;
    restarted.connectionLost ("A", {}, lost);
    EXPECT_EQ (restarted.connectionRegistered (lost, 0s, wait), wait.shortest) << "a reset link, a short outage";
}

TEST (LostConnectionClaims, EachLostConnectionIsWaitedForAfterItsOwnOutageOnly)
{
    const LostUnitWait wait;
    const auto silence = 5s;
    LostConnectionClaims claims;

    // A first outage of a second, with a claim left unanswered: waited for 8 s.
    claims.connectionLost ("", { "X" }, lost);
    EXPECT_EQ (claims.connectionRegistered (lost + 1s, silence, wait), 8s);

    // A minute later, another: its own 8 s, and the first one's wait, long over, ends with it.
    claims.connectionLost ("B", {}, lost + 60s);
    EXPECT_EQ (claims.connectionRegistered (lost + 61s, silence, wait), 8s);
    EXPECT_TRUE (claims.endWaitsPassed (lost + 62s));
    EXPECT_FALSE (claims.mayHold ("X")) << "an old outage's claim outlived its wait";
    EXPECT_TRUE (claims.mayHold ("B"));
    EXPECT_EQ (claims.getNextWaitEnd(), lost + 69s);
}
