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

TEST_F (HardwareSelectorTest, ListsUnitsInArrivalOrderAndAPickReportsTheBareName)
{
    report ({ { "A", 1 }, { "C", 1 }, { "B", 0 } });
    EXPECT_EQ (harness.hardwareItems(), (std::vector<Item> { { "A", 1 }, { "C", 2 }, { "B (Claimed)", 3 } }));

    pick ("C");
    pick ("B (Claimed)");
    EXPECT_EQ (harness.listener.selections, (std::vector<std::string> { "C", "B" }));
}

TEST (HardwareSelector, FollowsWhatTheProcessorReports)
{
    enum class Kind
    {
        unit,   // updateHardwareUnit (name, value)
        target, // hardwareTargetResult (name, value != 0)
        lost,   // hardwareConnectionLost (name, value != 0)
        reset   // resetHardwareList (name)
    };

    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, uint8_t>> units; // reported first, in this order
        const char* granted;                                // then granted to this instance ("": none)
        Kind kind;
        const char* name;
        int value;
        std::vector<Item> items;
        juce::String text, status;         // the selector's text; the overlay's, "" while hidden
        std::vector<std::string> reported; // picks the editor reports to the processor afterwards
    };

    const juce::String waiting ("Waiting for Hardware");
    const juce::String reclaimed ("Hardware has been reclaimed. Select another hardware connection.");
    const juce::String disconnected ("Hardware disconnected. Waiting for reconnect.");
    // clang-format off
    const std::vector<Case> cases {
        { "claimed twice: the suffix once",
          { { "K1", 1 }, { "K2", 0 } }, "",      Kind::unit,   "K2", 0,
          { { "K1", 1 }, { "K2 (Claimed)", 2 } }, "",   waiting,   {} },
        { "listed free again: the suffix stays",
          { { "K1", 1 }, { "K2", 0 } }, "",      Kind::unit,   "K2", 1,
          { { "K1", 1 }, { "K2 (Claimed)", 2 } }, "",   waiting,   {} },
        { "granted: the suffix goes, the unit is selected",
          { { "K1", 1 }, { "K2", 0 } }, "",      Kind::target, "K2", 1,
          { { "K1", 1 }, { "K2", 2 } },           "K2", "",        {} },
        { "granted for an unlisted unit: only the overlay goes",
          { { "K1", 1 } }, "",                   Kind::target, "Z",  1,
          { { "K1", 1 } },                        "",   "",        {} },
        { "refused: the selection goes",
          { { "K1", 1 } }, "K1",                 Kind::target, "K1", 0,
          { { "K1", 1 } },                        "",   "",        {} },
        { "reclaimed: the selected unit is marked and deselected",
          { { "K1", 1 }, { "K2", 1 } }, "K2",    Kind::lost,   "K2", 1,
          { { "K1", 1 }, { "K2 (Claimed)", 2 } }, "",   reclaimed, {} },
        { "reclaimed with nothing selected: no unit is marked",
          { { "K1", 1 }, { "K2", 1 } }, "",      Kind::lost,   "K2", 1,
          { { "K1", 1 }, { "K2", 2 } },           "",   reclaimed, {} },
        { "lost, not reclaimed: waits for the unit",
          { { "K1", 1 } }, "K1",                 Kind::lost,   "K1", 0,
          { { "K1", 1 } },                        "K1", disconnected, {} },
        { "the selected unit removed",
          { { "K1", 1 }, { "K2", 1 } }, "K2",    Kind::unit,   "K2", 0xFF,
          { { "K1", 1 } },                        "",   removedText, {} },
        { "another unit removed: renumbered by name, the selection stays",
          { { "A", 1 }, { "C", 1 }, { "B", 1 } }, "B", Kind::unit, "C", 0xFF,
          { { "A", 1 }, { "B", 2 } },             "B",  "",        { "B" } },
        { "an unlisted unit removed: the selection stays",
          { { "B", 1 }, { "A", 1 } }, "B",       Kind::unit,   "Z",  0xFF,
          { { "A", 1 }, { "B", 2 } },             "B",  "",        { "B" } },
        { "an unlisted unit removed, nothing selected: rebuilt quietly",
          { { "B", 1 }, { "A", 1 } }, "",        Kind::unit,   "Z",  0xFF,
          { { "A", 1 }, { "B", 2 } },             "",   waiting,   {} },
        { "list reset: only the target, reported",
          { { "K1", 1 }, { "K2", 1 } }, "K1",    Kind::reset,  "K2", 0,
          { { "K2", 1 } },                        "K2", "",        { "K2" } },
        { "list reset with nothing selected: the target, not reported",
          { { "K1", 1 } }, "",                   Kind::reset,  "K2", 0,
          { { "K2", 1 } },                        "K2", waiting,   {} },
        { "list reset to no target: empty",
          { { "K1", 1 } }, "K1",                 Kind::reset,  "",   0,
          {},                                     "",   "",        {} },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorHarness harness;
        auto& editor = *harness.editor;

        for (const auto& [name, state] : c.units)
            editor.updateHardwareUnit (name, state);

        if (*c.granted != 0)
            editor.hardwareTargetResult (c.granted, true);

        EditorHarness::settle();
        harness.listener.selections.clear();

        switch (c.kind)
        {
            case Kind::unit:
                editor.updateHardwareUnit (c.name, (uint8_t) c.value);
                break;
            case Kind::target:
                editor.hardwareTargetResult (c.name, c.value != 0);
                break;
            case Kind::lost:
                editor.hardwareConnectionLost (c.name, c.value != 0);
                break;
            case Kind::reset:
                editor.resetHardwareList (c.name);
                break;
        }

        EditorHarness::settle();
        EXPECT_EQ (harness.hardwareItems(), c.items);
        EXPECT_EQ (harness.hardwareSelector().getText(), c.text);
        EXPECT_EQ (harness.shownStatus(), c.status);
        EXPECT_EQ (harness.listener.selections, c.reported);
    }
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
