// The standalone app's pick of a unit named on its command line, made as the user would make it.

#include "editor/HardwarePicker.h"
#include "EditorHarness.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

TEST (HardwarePicker, PicksTheUnitOnceTheHubListsIt)
{
    EditorHarness harness;
    const HardwarePicker picker (*harness.editor, "Kolvar-001");

    harness.show ({ { { "Kolvar-002", 1 } }, {}, HardwareView::Status::waitingForHardware });
    harness.show ({ { { "Kolvar-002", 1 }, { "Kolvar-001", 1 } }, {}, HardwareView::Status::waitingForHardware });

    ASSERT_TRUE (pumpMessagesUntil ([&] { return !harness.listener.selections.empty(); }));
    EXPECT_EQ (harness.listener.selections, std::vector<std::string> { "Kolvar-001" });
    EXPECT_EQ (harness.hardwareSelector().getText(), "Kolvar-001");
}

TEST (HardwarePicker, LeavesAUnitThatAnotherInstanceHolds)
{
    EditorHarness::Opening opening;
    opening.hardware.units = { { "Kolvar-001", 0 }, { "Kolvar-002", 1 } };
    EditorHarness harness (opening);
    const HardwarePicker heldUnit (*harness.editor, "Kolvar-001");

    // Started second, this one looks after the first each time: its pick marks that both looked.
    const HardwarePicker freeUnit (*harness.editor, "Kolvar-002");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return freeUnit.hasPicked(); }));
    EditorHarness::settle();

    EXPECT_FALSE (heldUnit.hasPicked());
    EXPECT_EQ (harness.listener.selections, std::vector<std::string> { "Kolvar-002" });
}
