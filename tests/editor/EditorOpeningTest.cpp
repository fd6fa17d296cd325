// The editor the processor opens shows the hub link and the targeted unit as they are, and
// follows the hub afterwards. A hub simulator on a loopback port stands in for the hub.

#include "ComponentSearch.h"
#include "app/KolvarControlPlugin.h"
#include "editor/KolvarControlAudioProcessorEditor.h"
#include "kolvar-hub/HubSimulator.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
/** A processor restored from a host state that targets the given unit, linked to a hub with three units. */
struct EditorOpeningTest : public ::testing::Test
{
    EditorOpeningTest()
    {
        HubSimulator::Options options;
        options.port = 0;
        options.unitNames = HubSimulator::makeUnitNames (3);
        options.meterHz = 0;
        hub = std::make_unique<HubSimulator> (options);
        hub->start();
        processor = std::make_unique<KolvarControlPlugin> (hub->getPort());
    }

    ~EditorOpeningTest() override
    {
        editor.reset();
        processor.reset();
        pumpPendingMessages();
    }

    void restoreTargeting (const std::string& unit)
    {
        juce::MemoryOutputStream state;
        processor->getParameterTree().copyState().writeToStream (state);
        state.write (unit.c_str(), unit.size() + 1);
        state.writeByte (0);
        state.writeByte (0);
        processor->setStateInformation (state.getData(), (int) state.getDataSize());

        ASSERT_TRUE (pumpMessagesUntil (
            [&] { return processor->isHubRegistered() && processor->getAvailableHardware().size() == 3; }));
    }

    void open()
    {
        editor.reset (processor->createEditor());
        ASSERT_TRUE (pumpPendingMessages());
    }

    PvnDropDownBox& selector()
    {
        return *ComponentSearch::findChild<PvnDropDownBox> (*editor,
                                                            [] (auto& box) { return box.getControlId() == 0; });
    }

    juce::String shownStatus()
    {
        auto* overlay = ComponentSearch::findChild<PvnLoadingDialog> (*editor, [] (auto&) { return true; });
        return overlay->isVisible() ? overlay->getStatusText() : juce::String();
    }

    std::unique_ptr<HubSimulator> hub;
    std::unique_ptr<KolvarControlPlugin> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace

TEST_F (EditorOpeningTest, HubDownWaitsForTheHubWithTheSelectorDisabled)
{
    // Opening the editor starts the link: with the hub running it would register at once.
    hub->stop();
    open();

    EXPECT_EQ (editor->getWidth(), 1324);
    EXPECT_EQ (shownStatus(), "Waiting for Hub at 127.0.0.1:" + juce::String (hub->getPort()));
    EXPECT_FALSE (selector().isEnabled());

    // Sent elsewhere (where no hub listens), it says where it waits now.
    const auto elsewhere = "127.62.9.9:" + juce::String (hub->getPort());
    processor->getHubAddressValue() = elsewhere;
    EXPECT_TRUE (pumpMessagesUntil ([&] { return shownStatus() == "Waiting for Hub at " + elsewhere; }))
        << shownStatus();
}

TEST (WaitingForHub, SaysWhereItWaitsUnlessItIsTheHubOnThisComputerOnItsOwnPort)
{
    using Editor = KolvarControlAudioProcessorEditor;
    const HardwareView waiting { {}, {}, HardwareView::Status::waitingForHub };
    const HardwareView registered { {}, {}, HardwareView::Status::waitingForHardware };

    EXPECT_EQ (Editor::getStatusText (waiting, "127.0.0.1:33017"), "Waiting for Hub");
    EXPECT_EQ (Editor::getStatusText (waiting, "127.0.0.2:33017"), "Waiting for Hub at 127.0.0.2:33017");
    EXPECT_EQ (Editor::getStatusText (waiting, "127.0.0.1:34517"), "Waiting for Hub at 127.0.0.1:34517");
    EXPECT_EQ (Editor::getStatusText (registered, "127.0.0.2:33017"), "Waiting for Hardware");
}

TEST_F (EditorOpeningTest, HubUpWithoutATargetWaitsForHardware)
{
    restoreTargeting ({});
    open();

    EXPECT_EQ (shownStatus(), "Waiting for Hardware");
    EXPECT_TRUE (selector().isEnabled());
    EXPECT_EQ (selector().getNumItems(), 3);
    EXPECT_EQ (selector().getSelectedId(), 0);
}

TEST_F (EditorOpeningTest, HubUpWithTheTargetPresentShowsItSelectedAndFollowsTheHub)
{
    restoreTargeting ("Kolvar-002");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return hub->findUnit ("Kolvar-002")->holder != 0; }));
    open();

    EXPECT_EQ (shownStatus(), "");
    EXPECT_EQ (selector().getText(), "Kolvar-002");

    ASSERT_TRUE (hub->removeUnit ("Kolvar-003"));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return selector().getNumItems() == 2; }));
    EXPECT_EQ (selector().getText(), "Kolvar-002");

    // Closed, the editor gets nothing more; the hub carries on.
    editor.reset();
    ASSERT_TRUE (hub->addUnit ("Kolvar-004"));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return processor->getAvailableHardware().size() == 3; }));
}

TEST_F (EditorOpeningTest, ATargetMissingFromTheHubIsShownAsTheUnitWaitedFor)
{
    restoreTargeting ("Kolvar-009");
    open();

    EXPECT_EQ (selector().getText(), "Kolvar-009");
    EXPECT_EQ (selector().getNumItems(), 4);
    EXPECT_EQ (shownStatus(), "Waiting for Hardware");

    // Listed later, it is claimed, and shown held.
    ASSERT_TRUE (hub->addUnit ("Kolvar-009"));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return shownStatus().isEmpty(); }));
    EXPECT_EQ (selector().getText(), "Kolvar-009");
    EXPECT_EQ (selector().getNumItems(), 4);
}

TEST_F (EditorOpeningTest, APickRefusedWhileAUnitIsHeldShowsTheUnitStillHeld)
{
    restoreTargeting ("Kolvar-001");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->isHoldingHardware(); }));
    open();

    // The user picks another unit, which is unplugged before the hub reads the pick: refused.
    hub->setReading (false);
    for (int index = 0; index < selector().getNumItems(); ++index)
        if (selector().getItemText (index) == "Kolvar-002")
            selector().setSelectedItemIndex (index, juce::sendNotificationSync);

    ASSERT_TRUE (hub->disconnectUnit ("Kolvar-002"));
    hub->setReading (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->getAvailableHardware().count ("Kolvar-002") == 0; }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->getHardwareView().target == "Kolvar-001"; }));

    // The hub's thread posts the view it made after it made it: the editor shows it a moment later.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return selector().getText() == "Kolvar-001"; }));

    EXPECT_TRUE (processor->isHoldingHardware());
    EXPECT_EQ (hub->findUnit ("Kolvar-001")->holderName, processor->getRegistrationName());
    EXPECT_EQ (selector().getText(), "Kolvar-001");
    EXPECT_EQ (shownStatus(), "");
}
