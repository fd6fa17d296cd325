// The claim's rules as one table: every row, from every state it names, reached the way the hub,
// the user and the host reach it, with its next state and its actions.

#include "plugin/ClaimTracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
using State = ClaimTable::State;
using Event = ClaimTable::Event;
using Clock = ClaimTracker::Clock;
using Effects = ClaimTracker::Effects;
using Step = std::function<void (ClaimTracker&)>;
using Happening = std::function<Effects (ClaimTracker&)>;

const std::string unit = "Kolvar-001";     // the choice, where a state has one
const std::string free = "Kolvar-002";     // listed as free
const std::string inUse = "Kolvar-003";    // listed as claimed by another client
const std::string lostUnit = "Kolvar-004"; // listed as claimed: held by a lost connection, where there is one
// Every event is given this same time, except "time passes", which is given an hour later.
const Clock::time_point start {};

const char* nameOf (State state)
{
    // Indexed by the state's integer value, so the order must follow ClaimTable::State; the test
    // compares states by these names.
    static const char* names[] = { "waitingForHub",     "noUnit",          "takenByAnother",
                                   "unitRemoved",       "awaitingListing", "unitDisconnected",
                                   "claiming",          "holding",         "waitingForLostConnection",
                                   "waitingWhileInUse", "givingWay",       "claimRefused" };
    return names[(int) state];
}

void registerWithList (ClaimTracker& t)
{
    // Registering, then listing the other three units, where 1 lists a unit as free and 0 as
    // claimed, as the happenings below label them.
    t.linkRegistered (start);
    t.unitListed (free, 1, start);
    t.unitListed (inUse, 0, start);
    t.unitListed (lostUnit, 0, start);
}

/** Holds the lost unit, then loses the link: a lost connection holds it from then on. */
void leaveALostConnection (ClaimTracker& t)
{
    // Restores, registers, claims and is granted the lost unit, then loses the link; every later
    // registerWithList lists it as claimed.
    t.restored (lostUnit);
    t.linkRegistered (start);
    t.unitListed (lostUnit, 1, start);
    t.claimAnswered (lostUnit, true);
    t.linkLost (start);
}

void claim (ClaimTracker& t)
{
    t.restored (unit);
    registerWithList (t);
    // The choice is listed free after registering, which starts its claim.
    t.unitListed (unit, 1, start);
}

void hold (ClaimTracker& t)
{
    claim (t);
    t.claimAnswered (unit, true);
}

void loseTheLinkWhileHolding (ClaimTracker& t)
{
    hold (t);
    t.linkLost (start);
    // Registering again lists only the other units, so the choice is not listed yet.
    registerWithList (t);
}

/** Loses the link while a claim of the choice awaits its answer: the hub may yet read it. */
void leaveAClaimUnanswered (ClaimTracker& t)
{
    claim (t);
    t.linkLost (start);
    // The claim was never answered before the link went, so the hub may still grant it.
    registerWithList (t);
}

/** Ways into each state: the states the table names, some reached more than one way. */
const std::vector<std::pair<const char*, Step>> preparations {
    { "nothing yet",
      [] (auto&) {
      } },
    { "a restored unit, before the hub",
      [] (auto& t)
      {
          t.restored (unit);
      } },
    { "held, then the link lost",
      [] (auto& t)
      {
          hold (t);
          t.linkLost (start);
      } },
    { "registered",
      [] (auto& t)
      {
          registerWithList (t);
      } },
    { "a restored unit not listed",
      [] (auto& t)
      {
          t.restored (unit);
          registerWithList (t);
      } },
    { "held before the link was lost, not listed yet", loseTheLinkWhileHolding },
    { "claiming", claim },
    { "picking while holding another",
      [] (auto& t)
      {
          t.restored (free);
          registerWithList (t);
          t.claimAnswered (free, true);
          // The tracker holds free when the user picks unit.
          t.picked (unit);
      } },
    { "holding", hold },
    { "reclaimed",
      [] (auto& t)
      {
          hold (t);
          // unitLost with 1, which the happenings name "taken from this connection".
          t.unitLost (unit, 1);
      } },
    { "removed",
      [] (auto& t)
      {
          claim (t);
          // The listing the happenings name "removed".
          t.unitListed (unit, 0xFF, start);
      } },
    { "unplugged",
      [] (auto& t)
      {
          hold (t);
          // unitLost with 0, which the happenings name "goes away".
          t.unitLost (unit, 0);
      } },
    { "waiting for a lost connection",
      [] (auto& t)
      {
          loseTheLinkWhileHolding (t);
          t.unitListed (unit, 0, start);
      } },
    { "waiting while in use",
      [] (auto& t)
      {
          t.restored (unit);
          registerWithList (t);
          t.unitListed (unit, 0, start);
      } },
    { "refused",
      [] (auto& t)
      {
          claim (t);
          t.claimAnswered (unit, false);
      } },
    { "claiming, listed meanwhile as claimed",
      [] (auto& t)
      {
          claim (t);
          t.unitListed (unit, 0, start);
      } },
    { "a claim left unanswered, not listed yet", leaveAClaimUnanswered },
    { "a claim left unanswered, listed as claimed",
      [] (auto& t)
      {
          leaveAClaimUnanswered (t);
          t.unitListed (unit, 0, start);
      } },
    { "a claim left unanswered, held",
      [] (auto& t)
      {
          leaveAClaimUnanswered (t);
          t.unitListed (unit, 1, start);
          t.claimAnswered (unit, true);
      } },
    { "a claim left unanswered, unplugged",
      [] (auto& t)
      {
          leaveAClaimUnanswered (t);
          t.unitListed (unit, 1, start);
          t.claimAnswered (unit, true);
          t.unitLost (unit, 0);
      } },
    { "a claim left unanswered, refused",
      [] (auto& t)
      {
          leaveAClaimUnanswered (t);
          t.unitListed (unit, 1, start);
          t.claimAnswered (unit, false);
      } },
    { "nothing chosen, registered",
      [] (auto& t)
      {
          t.restored ("");
          registerWithList (t);
      } },
    { "waiting while in use, then listed free",
      [] (auto& t)
      {
          t.restored (unit);
          registerWithList (t);
          t.unitListed (unit, 0, start);
          // The choice is listed claimed and then free.
          t.unitListed (unit, 1, start);
      } },
    { "waiting while in use when the link was lost",
      [] (auto& t)
      {
          t.restored (unit);
          registerWithList (t);
          t.unitListed (unit, 0, start);
          t.linkLost (start);
          registerWithList (t);
      } },
    { "waiting while in use, then a pick refused",
      [] (auto& t)
      {
          t.restored (unit);
          registerWithList (t);
          t.unitListed (unit, 0, start);
          t.picked (free);
          // The pick's claim is refused while the choice is still listed as claimed.
          t.claimAnswered (free, false);
      } },
};

/** What the hub, the user and the host do, in terms of the choice where there is one. */
const std::vector<std::pair<const char*, Happening>> happenings {
    { "the link is lost",
      [] (auto& t)
      {
          return t.linkLost (start);
      } },
    { "the link registers",
      [] (auto& t)
      {
          return t.linkRegistered (start);
      } },
    { "the choice is listed free",
      [] (auto& t)
      {
          // Events aimed at the choice use whatever the tracker holds as its choice at that
          // moment, so each one follows the preparation.
          return t.unitListed (t.getChoice(), 1, start);
      } },
    { "the choice is listed claimed",
      [] (auto& t)
      {
          return t.unitListed (t.getChoice(), 0, start);
      } },
    { "the choice is taken from this connection",
      [] (auto& t)
      {
          return t.unitLost (t.getChoice(), 1);
      } },
    { "the choice goes away",
      [] (auto& t)
      {
          return t.unitLost (t.getChoice(), 0);
      } },
    { "the choice is removed",
      [] (auto& t)
      {
          return t.unitListed (t.getChoice(), 0xFF, start);
      } },
    { "a claim of the choice is granted",
      [] (auto& t)
      {
          return t.claimAnswered (t.getChoice(), true);
      } },
    { "a claim of the choice is refused",
      [] (auto& t)
      {
          return t.claimAnswered (t.getChoice(), false);
      } },
    { "the user picks a unit",
      [] (auto& t)
      {
          return t.picked (free);
      } },
    { "a restore names the unit held",
      [] (auto& t)
      {
          // Names whatever unit the tracker was granted.
          return t.restored (t.getGranted());
      } },
    { "a restore names a free unit",
      [] (auto& t)
      {
          return t.restored (free);
      } },
    { "a restore names a unit in use",
      [] (auto& t)
      {
          return t.restored (inUse);
      } },
    { "a restore names the lost connection's unit",
      [] (auto& t)
      {
          return t.restored (lostUnit);
      } },
    { "a restore names the choice",
      [] (auto& t)
      {
          return t.restored (unit);
      } },
    { "a restore names an unlisted unit",
      [] (auto& t)
      {
          // A name that no registerWithList or preparation ever lists.
          return t.restored ("Kolvar-009");
      } },
    { "a restore names no unit",
      [] (auto& t)
      {
          return t.restored ("");
      } },
    { "time passes",
      [] (auto& t)
      {
          // An hour, far past the 5 s and 1 s given to each tracker.
          return t.timePassed (start + std::chrono::hours (1));
      } },
    { "another hub",
      [] (auto& t)
      {
          return t.hubChanged();
      } },
};
} // namespace

TEST (ClaimTable, EveryRowLeadsWhereItSaysWithItsActions)
{
    // Pairs of a row and a from state that some combination reached, checked against the table at
    // the end.
    std::set<std::pair<const ClaimTable::Row*, State>> reached;

    // Each of 25 preparations meets each of 19 happenings, once as they are and once after a lost
    // connection took a unit: 950 fresh trackers.
    for (const auto withLostConnection : { false, true })
        for (const auto& [preparation, prepare] : preparations)
        {
            for (const auto& [happening, happen] : happenings)
            {
                // A new tracker for every combination, so no state carries over between them.
                ClaimTracker tracker ({}, std::chrono::seconds (5), std::chrono::seconds (1));

                if (withLostConnection)
                    leaveALostConnection (tracker);

                prepare (tracker);
                // The state after the preparation and the event the happening caused together pick
                // the table row being checked.
                const auto before = tracker.getState();
                const auto effects = happen (tracker);
                const auto event = tracker.getLastEvent();
                SCOPED_TRACE (std::string (withLostConnection ? "a lost connection held a unit; " : "") + preparation +
                              " (" + nameOf (before) + "), then " + happening);

                // A happening that leads to no event, or to an event with no row from this state,
                // is expected to change nothing and cause no action.
                const auto* row = event ? ClaimTable::find (before, *event) : nullptr;

                if (row == nullptr)
                {
                    EXPECT_EQ (nameOf (tracker.getState()), nameOf (before)) << "no row: nothing changes";
                    EXPECT_EQ (effects.claim, "");
                    EXPECT_FALSE (effects.sendValues);
                    continue;
                }

                reached.emplace (row, before);
                EXPECT_EQ (nameOf (tracker.getState()), nameOf (row->to));
                // The claim action claims the choice as it is after the transition; with no claim
                // action, the effect must be empty.
                EXPECT_EQ (effects.claim, (row->actions & ClaimTable::claim) != 0 ? tracker.getChoice() : "");
                EXPECT_EQ (effects.sendValues, (row->actions & ClaimTable::sendValues) != 0);

                // A row that forgets the choice must leave none behind.
                if ((row->actions & ClaimTable::forgetChoice) != 0)
                    EXPECT_EQ (tracker.getChoice(), "");
            }
        }

    // Every state named in a row's from mask must have been reached by at least one combination,
    // so a new row or state needs a preparation or happening that reaches it; the offset from
    // begin names the row in the message.
    for (auto row = ClaimTable::begin(); row != ClaimTable::end(); ++row)
        for (int s = 0; s < ClaimTable::numStates; ++s)
            if ((row->from & ClaimTable::bit (State (s))) != 0)
                EXPECT_EQ (reached.count ({ row, State (s) }), 1u)
                    << "row " << (row - ClaimTable::begin()) << " never reached from " << nameOf (State (s));
}
