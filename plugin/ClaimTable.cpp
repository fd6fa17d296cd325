/*
 * Holds the claim state machine as one table. Each row gives a mask of the states it applies from,
 * an event, the state it leads to and an action: none, claim, sendValues or forgetChoice. find
 * scans the rows in order and returns the first one whose event matches and whose mask holds the
 * current state's bit, so if two rows could match, the earlier one wins. begin and end expose the
 * whole table.
 */
#include "plugin/ClaimTable.h"

#include <iterator>

namespace
{
using State = ClaimTable::State;
using Event = ClaimTable::Event;
using Row = ClaimTable::Row;

// Short local names for the actions, so that each row of the table fits on one or two lines.
constexpr auto none = ClaimTable::none;
constexpr auto claim = ClaimTable::claim;
constexpr auto sendValues = ClaimTable::sendValues;
constexpr auto forgetChoice = ClaimTable::forgetChoice;

// states ORs together the bits of the listed states, and only gives the mask of a single state;
// the rows combine these with | and & ~ to name the states they apply from.
constexpr uint32_t states (std::initializer_list<State> list) { return ClaimTable::states (list); }

constexpr uint32_t only (State state) { return ClaimTable::bit (state); }

// Sets the low numStates bits, one per state. With 4 states, for example, (1 << 4) - 1 = 0b1111.
// It needs numStates below 32, or the shift overflows the 32-bit mask.
constexpr uint32_t anyState = (1u << ClaimTable::numStates) - 1;
// Every state except waitingForHub, which is the state the machine is in until the hub has
// answered the registration.
constexpr uint32_t registered = anyState & ~only (State::waitingForHub);

// Registered, with a choice that is neither held nor being claimed: what the hub lists decides.
constexpr uint32_t waitingForTheChoice = states ({ State::awaitingListing, State::unitDisconnected, State::claimRefused,
                                                   State::waitingForLostConnection, State::waitingWhileInUse });

// A choice the hub lists, not being claimed, and not held by another client as far as is known.
constexpr uint32_t listedNotWaitedFor = states ({ State::unitDisconnected, State::claimRefused });

// clang-format off
constexpr Row rows[] {
    // The link
    { anyState,                     Event::linkLost,                      State::waitingForHub,            none },
    { only (State::waitingForHub),  Event::registeredWithChoice,          State::awaitingListing,          none },
    { only (State::waitingForHub),  Event::registeredWithoutChoice,       State::noUnit,                   none },

    // What the hub lists of the choice; of the unit held, only a "CTHL" is news
    { waitingForTheChoice & ~only (State::waitingWhileInUse),
                                    Event::choiceListedFree,              State::claiming,                 claim },
    { states ({ State::awaitingListing, State::waitingWhileInUse, State::claimRefused }),
                                    Event::choiceFreedWhileHeldElsewhere, State::givingWay,                none },
    { only (State::givingWay),      Event::giveWayOver,                   State::claiming,                 claim },
    { only (State::givingWay),      Event::choiceClaimedByAnother,        State::waitingWhileInUse,        none },
    { only (State::awaitingListing), Event::choiceInUseByLostConnection,  State::waitingForLostConnection, none },
    { only (State::awaitingListing), Event::choiceInUseByAnother,         State::waitingWhileInUse,        none },
    { listedNotWaitedFor | only (State::holding),
                                    Event::choiceClaimedByLostConnection, State::waitingForLostConnection, none },
    { listedNotWaitedFor | states ({ State::holding, State::waitingForLostConnection }),
                                    Event::choiceClaimedByAnother,        State::takenByAnother,           forgetChoice },
    { waitingForTheChoice | states ({ State::claiming, State::holding, State::givingWay }),
                                    Event::choiceRemoved,                 State::unitRemoved,              forgetChoice },
    { only (State::holding),        Event::choiceWentAway,                State::unitDisconnected,         none },

    // The hub's answers to claims
    { listedNotWaitedFor | states ({ State::claiming, State::holding, State::waitingForLostConnection,
                                     State::waitingWhileInUse }),
                                    Event::choiceGranted,                 State::holding,                  sendValues },
    { only (State::claiming),       Event::choiceRefused,                 State::claimRefused,             none },
    { only (State::claiming),       Event::refusedWhileClaimedByAnother,  State::takenByAnother,           forgetChoice },
    { only (State::claiming),       Event::pickRefusedWhileHolding,       State::holding,                  none },

    // The user and the host
    { anyState,                     Event::picked,                        State::claiming,                 claim },
    { states ({ State::holding, State::claiming }),
                                    Event::restoredHeld,                  State::holding,                  sendValues },
    { registered,                   Event::restoredFree,                  State::claiming,                 claim },
    { registered,                   Event::restoredInUseByLostConnection, State::waitingForLostConnection, none },
    { registered,                   Event::restoredInUseByAnother,        State::waitingWhileInUse,        none },
    { registered,                   Event::restoredUnlisted,              State::awaitingListing,          none },
    { registered,                   Event::restoredNone,                  State::noUnit,                   none },
    { only (State::waitingForHub),  Event::restoredWhileHubAway,          State::waitingForHub,            none },

    // Time, and another hub
    { only (State::waitingForLostConnection),
                                    Event::waitExpired,                   State::takenByAnother,           forgetChoice },
    { anyState,                     Event::hubChanged,                    State::waitingForHub,            forgetChoice },
};
// clang-format on
} // namespace

// Linear scan over the rows, in table order. It returns nullptr when no row lists the event for
// that state. For example, choiceGranted from waitingForHub finds nothing, because waitingForHub
// is not in that row's mask. picked, by contrast, matches from any state and leads to claiming
// with the claim action.
const Row* ClaimTable::find (State state, Event event) noexcept
{
    for (const auto& row : rows)
        if (row.event == event && (row.from & bit (state)) != 0)
            return &row;

    return nullptr;
}

// Bounds of the static table, for walking every row. The pointers stay valid for the life of the
// program.
const Row* ClaimTable::begin() noexcept { return std::begin (rows); }
const Row* ClaimTable::end() noexcept { return std::end (rows); }
