// The hardware selector and the status overlay as the processor's views drive them.

#include "EditorHarness.h"

#include <gtest/gtest.h>

namespace
{
using Status = HardwareView::Status;
using Units = std::map<std::string, uint8_t>;
using Texts = std::vector<juce::String>;

/** The item id of a text, as a menu opened now holds it. */
int itemIdOf (EditorHarness& harness, const juce::String& text)
{
    // Scans the items as the selector holds them right now, so an id found here is the one a menu
    // opened at this moment would carry. Returns 0 when no item has that text; JUCE combo boxes
    // never use 0 as an item id.
    auto& box = harness.hardwareSelector();

    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == text)
            return box.getItemId (i);

    return 0;
}

/** What the user does: picks an item in a menu opened when the item had that id. */
void pickItem (EditorHarness& harness, int itemId)
{
    // A synchronous notification runs the selector's change handling inside this call, as a real
    // click would, so the listener's recorded selections can be checked right after settle().
    harness.hardwareSelector().setSelectedId (itemId, juce::sendNotificationSync);
    EditorHarness::settle();
}

// A missing text gives id 0, so the pick selects no unit.
void pick (EditorHarness& harness, const juce::String& text) { pickItem (harness, itemIdOf (harness, text)); }

/** The question asked before a unit another instance holds is taken, if one is open. */
juce::AlertWindow* openQuestion()
{
    // Index 0 is the topmost modal component. The cast yields nullptr both when nothing is modal
    // and when the topmost is not an AlertWindow, so callers can test for null either way.
    return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
}

void answer (juce::AlertWindow& question, bool takeOver)
{
    // The tests treat a modal result of 1 as taking the unit over and 0 as cancelling.
    question.exitModalState (takeOver ? 1 : 0);
    EditorHarness::settle();
}
} // namespace

// Each view adds a unit that sorts before or after the ones already listed, so this checks that
// the items are re-sorted on every view. A unit mapped to 0 is listed with the " (Claimed)"
// suffix.
TEST (HardwareSelector, ListsUnitsInNameOrderWhateverOrderTheyArriveIn)
{
    EditorHarness harness;
    harness.show ({ { { "Kolvar-002", 1 } }, {}, Status::waitingForHardware });
    harness.show ({ { { "Kolvar-002", 1 }, { "Kolvar-001", 1 } }, {}, Status::waitingForHardware });
    harness.show (
        { { { "Kolvar-002", 1 }, { "Kolvar-001", 1 }, { "Kolvar-003", 0 } }, {}, Status::waitingForHardware });
    EXPECT_EQ (harness.hardwareItems(), (Texts { "Kolvar-001", "Kolvar-002", "Kolvar-003 (Claimed)" }));

    // The listener gets the name without the suffix.
    pick (harness, "Kolvar-002");
    EXPECT_EQ (harness.listener.selections, (std::vector<std::string> { "Kolvar-002" })) << "the bare name";
}

TEST (HardwareSelector, APickInAMenuOpenedBeforeTheListChangedNamesTheUnitTheUserSaw)
{
    // Three units, 003 held by another instance; the user opens the menu.
    EditorHarness harness;
    // Ids are captured here, while 002 is listed and 003 is still claimed. This stands in for a
    // menu the user opened before the later views arrived.
    const Units three { { "Kolvar-001", 1 }, { "Kolvar-002", 1 }, { "Kolvar-003", 0 } };
    harness.show ({ three, "Kolvar-001", Status::unitHeld });
    const auto seen002 = itemIdOf (harness, "Kolvar-002");
    const auto seen003 = itemIdOf (harness, "Kolvar-003 (Claimed)");

    // While the menu is open, 002 is unplugged, and the user clicks it: nothing is picked.
    harness.show ({ { { "Kolvar-001", 1 }, { "Kolvar-003", 0 } }, "Kolvar-001", Status::unitHeld });
    // The id seen for 002 no longer names a listed unit. The pick must select nothing, ask
    // nothing, and leave the held unit shown.
    pickItem (harness, seen002);
    EXPECT_TRUE (harness.listener.selections.empty()) << "picked a unit the user did not click";
    EXPECT_EQ (openQuestion(), nullptr);
    EXPECT_EQ (harness.hardwareSelector().getText(), "Kolvar-001");

    // 002 comes back and 003 is freed meanwhile: the items the user saw still name their units.
    harness.show (
        { { { "Kolvar-001", 1 }, { "Kolvar-002", 1 }, { "Kolvar-003", 1 } }, "Kolvar-001", Status::unitHeld });
    // 003 is now free, so its item loses the suffix. Picking it below therefore asks no question
    // and is reported at once.
    EXPECT_EQ (harness.hardwareItems(), (Texts { "Kolvar-001", "Kolvar-002", "Kolvar-003" }));
    pickItem (harness, seen003);
    pickItem (harness, seen002);
    EXPECT_EQ (harness.listener.selections, (std::vector<std::string> { "Kolvar-003", "Kolvar-002" }));
}

TEST (HardwareSelector, TakingAUnitAnotherInstanceHoldsAsksFirst)
{
    EditorHarness harness;
    harness.show ({ { { "Kolvar-001", 1 }, { "Kolvar-003", 0 } }, "Kolvar-001", Status::unitHeld });

    // Both rounds share one harness. Cancelling first leaves the selections empty and Kolvar-001
    // still held, so the second round's expectation of exactly one selection holds.
    for (const auto takeOver : { false, true })
    {
        SCOPED_TRACE (takeOver ? "taken over" : "cancelled");
        // Picking a claimed unit only opens the question; the listener must not see a pick until
        // the answer comes.
        pick (harness, "Kolvar-003 (Claimed)");
        EXPECT_TRUE (harness.listener.selections.empty()) << "taken without asking";

        auto* question = openQuestion();
        ASSERT_NE (question, nullptr);
        // The question names the unit it is about.
        EXPECT_TRUE (question->getName().contains ("Kolvar-003"));
        answer (*question, takeOver);

        if (takeOver)
        {
            EXPECT_EQ (harness.listener.selections, (std::vector<std::string> { "Kolvar-003" }));
        }
        else
        {
            EXPECT_TRUE (harness.listener.selections.empty());
            EXPECT_EQ (harness.hardwareSelector().getText(), "Kolvar-001") << "the unit held, as before";
        }
    }
}

TEST (HardwareSelector, ShowsEachViewWhateverCameBefore)
{
    // Each case shows `before`, then `view`, so it checks the transition into `view` and not just
    // a first view.
    struct Case
    {
        const char* what;
        HardwareView before, view;
        Texts items;
        juce::String text, status; // the selector's text; the overlay's, "" while hidden
        bool enabled;
    };

    const juce::String waiting ("Waiting for Hardware");
    const juce::String waitedFor ("K2 may still be held by this instance's lost connection. "
                                  "Waiting up to 12 s for the hub to let it go.");
    // twoUnits (nothing selected, all free) and holdingK2 (K2 held) serve as the `before` state of
    // several cases.
    const HardwareView twoUnits { Units { { "K1", 1 }, { "K2", 1 } }, "", Status::waitingForHardware };
    const HardwareView holdingK2 { Units { { "K1", 1 }, { "K2", 1 } }, "K2", Status::unitHeld };

    // clang-format off
    const std::vector<Case> cases {
        { "held: selected under its bare name, no overlay",
          twoUnits, { Units { { "K1", 0 }, { "K2", 1 } }, "K2", Status::unitHeld },
          { "K1 (Claimed)", "K2" }, "K2", "", true },
        { "claimed elsewhere, then free: the suffix goes",
          { Units { { "K1", 1 }, { "K2", 0 } }, "", Status::waitingForHardware }, twoUnits,
          { "K1", "K2" }, "", waiting, true },
        { "reclaimed: nothing selected, the unit marked",
          holdingK2, { Units { { "K1", 1 }, { "K2", 0 } }, "", Status::hardwareReclaimed },
          { "K1", "K2 (Claimed)" }, "",
          "Hardware has been reclaimed. Select another hardware connection.", true },
        { "unplugged while held: still selected, waiting",
          holdingK2, { Units { { "K1", 1 }, { "K2", 1 } }, "K2", Status::hardwareDisconnected },
          { "K1", "K2" }, "K2", "Hardware disconnected. Waiting for reconnect.", true },
        { "held before the link was lost, still claimed: selected, marked, waited for",
          holdingK2, { Units { { "K1", 1 }, { "K2", 0 } }, "K2", Status::unitHeldByLostConnection, 0, 12 },
          { "K1", "K2 (Claimed)" }, "K2 (Claimed)", waitedFor, true },
        { "a restored unit another instance holds: selected, marked, waited for",
          twoUnits, { Units { { "K1", 1 }, { "K2", 0 } }, "K2", Status::hardwareInUse },
          { "K1", "K2 (Claimed)" }, "K2 (Claimed)",
          "K2 is in use by another instance. Waiting for it to become available.", true },
        { "a refused pick while holding: the held unit stays selected",
          holdingK2, holdingK2,
          { "K1", "K2" }, "K2", "", true },
        { "the selected unit removed",
          { Units { { "K2", 1 }, { "K1", 1 } }, "K2", Status::unitHeld },
          { Units { { "K1", 1 } }, "", Status::hardwareRemoved },
          { "K1" }, "", "Hardware has been removed. Select another unit.", true },
        { "another unit removed: the selection stays",
          { Units { { "A", 1 }, { "C", 1 }, { "B", 1 } }, "B", Status::unitHeld },
          { Units { { "A", 1 }, { "B", 1 } }, "B", Status::unitHeld },
          { "A", "B" }, "B", "", true },
        { "link lost: only the selected unit, the selector off",
          holdingK2, { Units {}, "K2", Status::waitingForHub },
          { "K2" }, "K2", "Waiting for Hub", false },
        { "a restored unit the hub does not list: shown selected",
          twoUnits, { Units { { "K1", 1 }, { "K2", 1 } }, "K9", Status::waitingForHardware },
          { "K1", "K2", "K9" }, "K9", waiting, true },
        { "link lost with nothing selected: empty",
          twoUnits, { Units {}, "", Status::waitingForHub },
          {}, "", "Waiting for Hub", false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh harness per case keeps selections, modal state and shown views from leaking
        // between cases.
        EditorHarness harness;
        harness.show (c.before);
        harness.show (c.view);

        EXPECT_EQ (harness.hardwareItems(), c.items);
        EXPECT_EQ (harness.hardwareSelector().getText(), c.text);
        EXPECT_EQ (harness.shownStatus(), c.status);
        EXPECT_EQ (harness.hardwareSelector().isEnabled(), c.enabled);
        // Showing views must never be reported as a pick; only user actions reach the listener.
        EXPECT_TRUE (harness.listener.selections.empty()) << "only the user's picks are reported";
    }
}

TEST (HardwareSelector, AnOlderViewArrivingLateChangesNothing)
{
    EditorHarness harness;
    // The fourth field orders views: per this test, a view numbered 6 that arrives after one
    // numbered 7 must be ignored.
    HardwareView held { Units { { "K1", 1 } }, "K1", Status::unitHeld, 7 };
    HardwareView older { Units {}, "", Status::waitingForHub, 6 };

    harness.editor->showHardware (held);
    // Without ordering, this waitingForHub view would empty the list, show "Waiting for Hub" and
    // turn the selector off, as the link-lost case above shows.
    harness.editor->showHardware (older);
    EditorHarness::settle();

    // All three checks confirm the held view still stands: K1 selected, the overlay hidden and the
    // selector enabled.
    EXPECT_EQ (harness.hardwareSelector().getText(), "K1");
    EXPECT_EQ (harness.shownStatus(), "");
    EXPECT_TRUE (harness.hardwareSelector().isEnabled());
}
