#pragma once

#include <cstdint>
#include <initializer_list>

/** The rules of an instance's claim of a hardware unit, as one table: in each state, what each
    event leads to and what is done on the way. An event a state has no row for changes nothing.

    The instance's choice is the unit it wants: the one the user picked or a restored state named,
    kept while the hub is away, and given up only when another client claims it, when it is
    removed from the hub, or when a new hub is chosen. Events are told in terms of the choice:
    news of other units only changes the list the editor shows.

    Beside the table one rule holds in every state: a unit the hub gives this connection that is
    not the choice is given back (by ending the connection), unless a claim of the choice is on
    its way, whose grant replaces it. */
class ClaimTable
{
public:
    enum class State
    {
        waitingForHub,            // not registered with the hub; the choice, if any, is kept
        noUnit,                   // nothing chosen
        takenByAnother,           // nothing chosen: another client claimed the unit ("reclaimed")
        unitRemoved,              // nothing chosen: the unit chosen left the hub
        awaitingListing,          // the choice is not listed (yet)
        unitDisconnected,         // the unit held went away from the hub: claimed again once back
        claiming,                 // a claim of the choice awaits the hub's answer
        holding,                  // the hub gives this instance its choice
        waitingForLostConnection, // listed as claimed, maybe by a lost connection of this instance: waited for, a while
        waitingWhileInUse,        // listed as claimed by another client: claimed once free, or when the user picks it
        givingWay,                // listed free after another client held it: claimed unless its holder takes it back
        claimRefused,             // the hub refused the claim of the choice
    };

    enum class Event
    {
        linkLost,
        registeredWithChoice,
        registeredWithoutChoice,
        choiceListedFree,
        choiceFreedWhileHeldElsewhere, // listed free, but last held by another client, who may take it back
        choiceInUseByLostConnection,   // listed as claimed, as a lost connection of this instance may have it
        choiceInUseByAnother,          // listed as claimed, and no lost connection of this instance has it
        choiceClaimedByLostConnection, // claimed anew by what a lost connection of this instance sent last
        choiceClaimedByAnother,        // claimed anew by another client
        choiceRemoved,                 // gone from the hub's list
        choiceWentAway,                // the unit held went away from the hub (unplugged)
        choiceGranted,
        choiceRefused,
        refusedWhileClaimedByAnother, // the hub lists the unit as claimed by another client
        pickRefusedWhileHolding,      // the choice returns to the unit still held
        picked,                       // by the user
        restoredHeld,                 // a restored state names the unit held
        restoredFree,
        restoredInUseByLostConnection,
        restoredInUseByAnother,
        restoredUnlisted,
        restoredNone,
        restoredWhileHubAway,
        waitExpired, // the wait for the lost connections has passed
        giveWayOver, // the unit given way to its holder has stayed free
        hubChanged,  // another hub address
    };

    /** What a row does beside changing the state. */
    enum Action : uint8_t
    {
        none = 0,
        claim = 1,        // claims the choice
        sendValues = 2,   // sends every value to the unit held
        forgetChoice = 4, // nothing is chosen any more
    };

    struct Row
    {
        uint32_t from; // a set of states
        Event event;
        State to;
        uint8_t actions;
    };

    /** The row for this state and event; nothing when the event changes nothing in that state. */
    static const Row* find (State state, Event event) noexcept;

    /** The table, for those who read or test it. */
    static const Row* begin() noexcept;
    static const Row* end() noexcept;

    static constexpr uint32_t bit (State state) noexcept { return 1u << (uint32_t) state; }

    static constexpr uint32_t states (std::initializer_list<State> list) noexcept
    {
        uint32_t set = 0;

        for (auto state : list)
            set |= bit (state);

        return set;
    }

    static constexpr int numStates = (int) State::claimRefused + 1;
};
