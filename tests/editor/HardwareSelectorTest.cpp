// The hardware selector and the status overlay as the processor's notifications drive them.

#include "EditorHarness.h"

#include <gtest/gtest.h>

namespace
{
using Item = EditorHarness::Item;

constexpr uint8_t removed = 0xFF;
const juce::String removedText ("Hardware has been removed. Select a different Hardware.");

/** An editor with the hub up and no unit targeted, its first status shown. */
struct HardwareSelectorTest : public ::testing::Test
{
    HardwareSelectorTest() { EditorHarness::settle(); }

    void report (std::initializer_list<std::pair<const char*, uint8_t>> units)
    {
        for (const auto& [name, state] : units)
            harness.editor->updateHardwareUnit (name, state);

        EditorHarness::settle();
    }

    /** What the user does: picks an item, which tells the processor. */
    void pick (const juce::String& text)
    {
        auto& box = harness.hardwareSelector();

        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
                box.setSelectedItemIndex (i, juce::sendNotificationSync);
    }

    EditorHarness harness;
};
} // namespace

TEST_F (HardwareSelectorTest, ListsUnitsInArrivalOrderAndRenumbersByNameAfterARemoval)
{
    report ({ { "A", 1 }, { "C", 1 }, { "B", 1 } });
    EXPECT_EQ (harness.hardwareItems(), (std::vector<Item> { { "A", 1 }, { "C", 2 }, { "B", 3 } }));

    pick ("B");
    ASSERT_EQ (harness.listener.selections, std::vector<std::string> { "B" });

    report ({ { "C", removed } });
    EXPECT_EQ (harness.hardwareItems(), (std::vector<Item> { { "A", 1 }, { "B", 2 } }));
    EXPECT_EQ (harness.hardwareSelector().getText(), "B");

    // The list was cleared with a pending change notification: it reports B again.
    EXPECT_EQ (harness.listener.selections, (std::vector<std::string> { "B", "B" }));
    EXPECT_EQ (harness.shownStatus(), "Waiting for Hardware");
}

TEST_F (HardwareSelectorTest, ClaimedUnitsCarryTheSuffixOnceUntilGrantedToThisInstance)
{
    report ({ { "Kolvar-001", 1 }, { "Kolvar-002", 0 }, { "Kolvar-002", 0 } });
    EXPECT_EQ (harness.hardwareItems(), (std::vector<Item> { { "Kolvar-001", 1 }, { "Kolvar-002 (Claimed)", 2 } }));

    report ({ { "Kolvar-002", 1 } });
    EXPECT_EQ (harness.hardwareItems()[1].text, "Kolvar-002 (Claimed)");

    pick ("Kolvar-002 (Claimed)");
    EXPECT_EQ (harness.listener.selections, std::vector<std::string> { "Kolvar-002" });

    harness.editor->hardwareTargetResult ("Kolvar-002", true);
    EditorHarness::settle();
    EXPECT_EQ (harness.hardwareItems()[1].text, "Kolvar-002");
    EXPECT_EQ (harness.hardwareSelector().getText(), "Kolvar-002");
    EXPECT_FALSE (harness.overlay().isVisible());
}

TEST_F (HardwareSelectorTest, ReclaimedUnitIsMarkedAndDeselected)
{
    report ({ { "Kolvar-001", 1 }, { "Kolvar-002", 1 } });
    harness.editor->hardwareTargetResult ("Kolvar-002", true);
    EditorHarness::settle();
    ASSERT_FALSE (harness.overlay().isVisible());

    harness.editor->hardwareConnectionLost ("Kolvar-002", true);
    EditorHarness::settle();

    EXPECT_EQ (harness.hardwareItems()[1].text, "Kolvar-002 (Claimed)");
    EXPECT_EQ (harness.hardwareSelector().getSelectedId(), 0);
    EXPECT_EQ (harness.shownStatus(), "Hardware has been reclaimed. Select another hardware connection.");
    EXPECT_TRUE (harness.listener.selections.empty());
}

TEST_F (HardwareSelectorTest, LostUnitThatWasNotReclaimedWaitsForItsReconnection)
{
    report ({ { "Kolvar-001", 1 } });
    harness.editor->hardwareTargetResult ("Kolvar-001", true);
    harness.editor->hardwareConnectionLost ("Kolvar-001", false);
    EditorHarness::settle();

    EXPECT_EQ (harness.shownStatus(), "Hardware disconnected. Waiting for reconnect.");
    EXPECT_EQ (harness.hardwareSelector().getText(), "Kolvar-001");
}

TEST_F (HardwareSelectorTest, RemovingTheSelectedUnitSaysSo)
{
    report ({ { "Kolvar-001", 1 }, { "Kolvar-002", 1 } });
    harness.editor->hardwareTargetResult ("Kolvar-002", true);
    report ({ { "Kolvar-002", removed } });

    EXPECT_EQ (harness.hardwareItems(), (std::vector<Item> { { "Kolvar-001", 1 } }));
    EXPECT_EQ (harness.hardwareSelector().getSelectedId(), 0);
    EXPECT_EQ (harness.shownStatus(), removedText);
}

TEST_F (HardwareSelectorTest, RemovalOfAnUnlistedUnitKeepsTheSelection)
{
    report ({ { "B", 1 }, { "A", 1 } });
    harness.editor->hardwareTargetResult ("B", true);
    report ({ { "Z", removed } });

    EXPECT_EQ (harness.hardwareItems(), (std::vector<Item> { { "A", 1 }, { "B", 2 } }));
    EXPECT_EQ (harness.hardwareSelector().getText(), "B");
    EXPECT_FALSE (harness.overlay().isVisible());
}

TEST_F (HardwareSelectorTest, RefusedTargetOnlyClearsTheSelection)
{
    report ({ { "Kolvar-001", 1 } });
    pick ("Kolvar-001");
    harness.editor->hardwareTargetResult ("Kolvar-001", false);
    EditorHarness::settle();

    EXPECT_EQ (harness.hardwareSelector().getSelectedId(), 0);
    EXPECT_EQ (harness.shownStatus(), "Waiting for Hardware");
}

TEST_F (HardwareSelectorTest, StatusesShowTheirTextsAndOnlyTheHubWaitDisablesTheSelector)
{
    const std::vector<std::tuple<int, const char*, bool>> statuses {
        { 0, "Waiting for Hub", false },
        { 1, "Waiting for Hardware", true },
        { 0, "Waiting for Hub", false },
        { 7, "Waiting for Hub", true },
        { 2, "Hardware disconnected. Waiting for reconnect.", true },
        { 3, "Hardware has been reclaimed. Select another hardware connection.", true },
        { 4, "Connection to hardware could not be established.", true },
        { -1, "Connection to hardware could not be established.", true },
    };

    for (const auto& [status, text, enabled] : statuses)
    {
        harness.editor->setConnectionStatus (status);
        EditorHarness::settle();
        EXPECT_EQ (harness.shownStatus(), juce::String (text)) << "status " << status;
        EXPECT_EQ (harness.hardwareSelector().isEnabled(), enabled) << "status " << status;
    }
}

TEST_F (HardwareSelectorTest, ListResetKeepsOnlyTheTargetAndReportsIt)
{
    report ({ { "Kolvar-001", 1 }, { "Kolvar-002", 1 } });
    pick ("Kolvar-001");

    harness.editor->resetHardwareList ("Kolvar-002");
    EditorHarness::settle();

    EXPECT_EQ (harness.hardwareItems(), (std::vector<Item> { { "Kolvar-002", 1 } }));
    EXPECT_EQ (harness.hardwareSelector().getText(), "Kolvar-002");
    EXPECT_EQ (harness.listener.selections, (std::vector<std::string> { "Kolvar-001", "Kolvar-002" }));
}

TEST_F (HardwareSelectorTest, ListResetWithNothingSelectedReportsNothing)
{
    report ({ { "Kolvar-001", 1 } });

    harness.editor->resetHardwareList ({});
    EditorHarness::settle();

    EXPECT_TRUE (harness.hardwareItems().empty());
    EXPECT_TRUE (harness.listener.selections.empty());
    EXPECT_EQ (harness.hardwareSelector().getText(), "");
}
