// The hardware selector and the status overlay as the processor's views drive them.

#include "EditorHarness.h"

#include <gtest/gtest.h>

namespace
{
using Item = EditorHarness::Item;
using Status = HardwareView::Status;
using Units = std::map<std::string, uint8_t>;

/** What the user does: picks an item, which tells the processor. */
void pick (EditorHarness& harness, const juce::String& text)
{
    auto& box = harness.hardwareSelector();

    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == text)
            box.setSelectedItemIndex (i, juce::sendNotificationSync);
}
} // namespace

TEST (HardwareSelector, ListsUnitsInArrivalOrderAndAPickReportsTheBareName)
{
    EditorHarness harness;
    harness.show ({ { { "A", 1 } }, {}, Status::waitingForHardware });
    harness.show ({ { { "A", 1 }, { "C", 1 } }, {}, Status::waitingForHardware });
    harness.show ({ { { "A", 1 }, { "B", 0 }, { "C", 1 } }, {}, Status::waitingForHardware });
    EXPECT_EQ (harness.hardwareItems(), (std::vector<Item> { { "A", 1 }, { "C", 2 }, { "B (Claimed)", 3 } }));

    pick (harness, "C");
    pick (harness, "B (Claimed)");
    EXPECT_EQ (harness.listener.selections, (std::vector<std::string> { "C", "B" }));
}

TEST (HardwareSelector, ShowsEachViewWhateverCameBefore)
{
    struct Case
    {
        const char* what;
        HardwareView before, view;
        std::vector<Item> items;
        juce::String text, status; // the selector's text; the overlay's, "" while hidden
        bool enabled;
    };

    const juce::String waiting ("Waiting for Hardware");
    const juce::String inUse ("Hardware in use. Waiting for it to become available.");
    const HardwareView twoUnits { Units { { "K1", 1 }, { "K2", 1 } }, "", Status::waitingForHardware };
    const HardwareView holdingK2 { Units { { "K1", 1 }, { "K2", 1 } }, "K2", Status::unitHeld };

    // clang-format off
    const std::vector<Case> cases {
        { "held: selected under its bare name, no overlay",
          twoUnits, { Units { { "K1", 0 }, { "K2", 1 } }, "K2", Status::unitHeld },
          { { "K1 (Claimed)", 1 }, { "K2", 2 } }, "K2", "", true },
        { "claimed elsewhere, then free: the suffix goes",
          { Units { { "K1", 1 }, { "K2", 0 } }, "", Status::waitingForHardware }, twoUnits,
          { { "K1", 1 }, { "K2", 2 } }, "", waiting, true },
        { "reclaimed: nothing selected, the unit marked",
          holdingK2, { Units { { "K1", 1 }, { "K2", 0 } }, "", Status::hardwareReclaimed },
          { { "K1", 1 }, { "K2 (Claimed)", 2 } }, "",
          "Hardware has been reclaimed. Select another hardware connection.", true },
        { "unplugged while held: still selected, waiting",
          holdingK2, { Units { { "K1", 1 }, { "K2", 1 } }, "K2", Status::hardwareDisconnected },
          { { "K1", 1 }, { "K2", 2 } }, "K2", "Hardware disconnected. Waiting for reconnect.", true },
        { "held before the link was lost, still claimed: selected, marked, waited for",
          holdingK2, { Units { { "K1", 1 }, { "K2", 0 } }, "K2", Status::hardwareInUse },
          { { "K1", 1 }, { "K2 (Claimed)", 2 } }, "K2 (Claimed)", inUse, true },
        { "a refused pick while holding: the held unit stays selected",
          holdingK2, holdingK2,
          { { "K1", 1 }, { "K2", 2 } }, "K2", "", true },
        { "the selected unit removed: renumbered by name",
          { Units { { "K2", 1 }, { "K1", 1 } }, "K2", Status::unitHeld },
          { Units { { "K1", 1 } }, "", Status::hardwareRemoved },
          { { "K1", 1 } }, "", "Hardware has been removed. Select another unit.", true },
        { "another unit removed: renumbered by name, the selection stays",
          { Units { { "A", 1 }, { "C", 1 }, { "B", 1 } }, "B", Status::unitHeld },
          { Units { { "A", 1 }, { "B", 1 } }, "B", Status::unitHeld },
          { { "A", 1 }, { "B", 2 } }, "B", "", true },
        { "link lost: only the selected unit, the selector off",
          holdingK2, { Units {}, "K2", Status::waitingForHub },
          { { "K2", 1 } }, "K2", "Waiting for Hub", false },
        { "a restored unit the hub does not list: shown selected",
          twoUnits, { Units { { "K1", 1 }, { "K2", 1 } }, "K9", Status::waitingForHardware },
          { { "K1", 1 }, { "K2", 2 }, { "K9", 3 } }, "K9", waiting, true },
        { "link lost with nothing selected: empty",
          twoUnits, { Units {}, "", Status::waitingForHub },
          {}, "", "Waiting for Hub", false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorHarness harness;
        harness.show (c.before);
        harness.show (c.view);

        EXPECT_EQ (harness.hardwareItems(), c.items);
        EXPECT_EQ (harness.hardwareSelector().getText(), c.text);
        EXPECT_EQ (harness.shownStatus(), c.status);
        EXPECT_EQ (harness.hardwareSelector().isEnabled(), c.enabled);
        EXPECT_TRUE (harness.listener.selections.empty()) << "only the user's picks are reported";
    }
}

TEST (HardwareSelector, AnOlderViewArrivingLateChangesNothing)
{
    EditorHarness harness;
    HardwareView held { Units { { "K1", 1 } }, "K1", Status::unitHeld, 7 };
    HardwareView older { Units {}, "", Status::waitingForHub, 6 };

    harness.editor->showHardware (held);
    harness.editor->showHardware (older);
    EditorHarness::settle();

    EXPECT_EQ (harness.hardwareSelector().getText(), "K1");
    EXPECT_EQ (harness.shownStatus(), "");
    EXPECT_TRUE (harness.hardwareSelector().isEnabled());
}
