// The processor's claim rules, driven message by message from a bare hub on loopback.

#include "HubTestFrames.h"
#include "RawTestHub.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/HostStateBlob.h"
#include "support/MessagePump.h"
#include "support/RecordingEditor.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace HubTestFrames;

namespace
{
const std::string unit = "KOLVAR-00A";

Bytes entry (const char* tag, const std::string& name, uint8_t trailing)
{
    return frame ({ subMessage (tag, namePayload (name, { trailing })) });
}

/** A processor that restored a state naming the unit, registered with a scripted hub. */
class ScriptedHubTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hub.echoRegistrations();
        processor = std::make_unique<KolvarControlAudioProcessor> (hub.getPort());
        processor->editorOpened (editor);

        const auto state = makeHostStateBlob (processor->getParameterTree().copyState(), unit, 0, {});
        processor->setStateInformation (state.getData(), (int) state.getSize());
        ASSERT_TRUE (hub.waitForMessages ("PLUG", 1, 3s));
        ASSERT_TRUE (waitFor ([this] { return processor->isHubRegistered(); }));
    }

    void TearDown() override
    {
        processor->editorClosing();
        processor.reset();
    }

    static bool waitFor (const std::function<bool()>& condition, std::chrono::milliseconds timeout = 3s)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for (2ms);
        }
        return true;
    }

    size_t claims() const { return hub.getMessages ("HATG").size(); }
    size_t controls() const { return hub.getMessages ("CTRL").size(); }

    /** The hub lists the unit, the processor claims it on its own, the hub grants it. */
    void holdUnit()
    {
        const auto before = claims();
        hub.send (entry ("AHWL", unit, 1));
        ASSERT_TRUE (hub.waitForMessages ("HATG", before + 1, 3s));
        EXPECT_EQ (hub.getMessages ("HATG").back().message.name, unit);

        const auto controlsBefore = controls();
        hub.send (entry ("HATG", unit, 1));
        ASSERT_TRUE (hub.waitForMessages ("CTRL", controlsBefore + 22, 3s));
    }

    /** Gives the processor time to answer something it must not answer. */
    static void settle() { std::this_thread::sleep_for (300ms); }

    RawTestHub hub;
    RecordingEditor editor;
    std::unique_ptr<KolvarControlAudioProcessor> processor;
};
} // namespace

TEST_F (ScriptedHubTest, ClaimsTheRestoredUnitAndSendsAllControls)
{
    holdUnit();
    EXPECT_EQ (processor->getSelectedHardwareName(), unit);
    EXPECT_TRUE (editor.contains ("status 1"));
    EXPECT_TRUE (editor.contains ("unit " + juce::String (unit) + " 1"));
    EXPECT_TRUE (editor.contains ("target " + juce::String (unit) + " granted"));

    // The whole dump travels as one frame of 22 "CTRL" sub-messages in id order.
    Bytes received;
    for (const auto& read : hub.getReads())
        received.insert (received.end(), read.bytes.begin(), read.bytes.end());

    std::vector<HubFrameReader::Frame> controlFrames;
    for (auto& f : HubFrameReader().feed (received.data(), received.size()))
        if (!f.empty() && f.front().tag == "CTRL")
            controlFrames.push_back (f);

    ASSERT_EQ (controlFrames.size(), 1u);
    const auto& dump = controlFrames.front();
    ASSERT_EQ (dump.size(), 22u);
    for (size_t i = 0; i < dump.size(); ++i)
        EXPECT_EQ (dump[i].control, i);
    EXPECT_EQ (dump[21].id, 127);
}

TEST_F (ScriptedHubTest, ReclaimedByAnotherClientForgetsTheUnit)
{
    holdUnit();
    hub.send (entry ("CTHL", unit, 1));
    ASSERT_TRUE (waitFor ([this] { return processor->getSelectedHardwareName().empty(); }));
    EXPECT_TRUE (editor.contains ("lost " + juce::String (unit) + " reclaimed"));

    hub.send (entry ("AHWL", unit, 1));
    settle();
    EXPECT_EQ (claims(), 1u);
}

TEST_F (ScriptedHubTest, UnitThatWentAwayIsClaimedAgainWhenBack)
{
    holdUnit();
    hub.send (entry ("CTHL", unit, 0));
    ASSERT_TRUE (waitFor ([this] { return editor.contains ("lost " + juce::String (unit) + " gone"); }));
    EXPECT_EQ (processor->getSelectedHardwareName(), unit);

    holdUnit();
    EXPECT_EQ (claims(), 2u);
    EXPECT_EQ (controls(), 44u);
}

TEST_F (ScriptedHubTest, ClaimedElsewhereWhileNotHoldingClearsTheSelection)
{
    hub.send (entry ("AHWL", unit, 0));
    ASSERT_TRUE (waitFor ([this] { return processor->getSelectedHardwareName().empty(); }));
    EXPECT_EQ (claims(), 0u);
}

TEST_F (ScriptedHubTest, ClaimedElsewhereWhileHoldingIsIgnored)
{
    holdUnit();
    hub.send (entry ("AHWL", unit, 0));
    ASSERT_TRUE (waitFor ([this] { return editor.getEvents().contains ("unit " + juce::String (unit) + " 0"); }));
    EXPECT_EQ (processor->getSelectedHardwareName(), unit);
}

TEST_F (ScriptedHubTest, RemovedUnitIsForgottenAndDropped)
{
    hub.send (entry ("AHWL", "KOLVAR-00B", 1));
    holdUnit();
    hub.send (entry ("AHWL", unit, 0xFF));
    ASSERT_TRUE (waitFor ([this] { return processor->getSelectedHardwareName().empty(); }));

    const auto units = processor->getAvailableHardware();
    EXPECT_EQ (units.count (unit), 0u);
    EXPECT_EQ (units.count ("KOLVAR-00B"), 1u);
}

TEST_F (ScriptedHubTest, OnlyTenByteNamesAreClaimed)
{
    for (const auto* name : { "SHORT", "KOLVAR-00AB", "" })
        processor->hardwareSelected (name);
    processor->hardwareSelected ("KOLVAR-00C");

    ASSERT_TRUE (hub.waitForMessages ("HATG", 1, 3s));
    settle();
    ASSERT_EQ (claims(), 1u);
    EXPECT_EQ (hub.getMessages ("HATG")[0].message.name, "KOLVAR-00C");
}

TEST_F (ScriptedHubTest, GrantForAnUnlistedUnitChangesNothing)
{
    hub.send (entry ("HATG", "KOLVAR-00Z", 1));
    ASSERT_TRUE (waitFor ([this] { return editor.contains ("target KOLVAR-00Z granted"); }));
    settle();
    EXPECT_EQ (controls(), 0u);
    EXPECT_EQ (processor->getSelectedHardwareName(), unit);
}

TEST_F (ScriptedHubTest, ControlsFromTheHubClampAndMeterReadingsReachTheEditor)
{
    holdUnit();
    hub.send (frame ({ subMessage ("CTRL", { 21, 0x2C, 0x01 }), subMessage ("CTRL", { 22, 0x40, 0x9C }),
                       subMessage ("CTRL", { 40, 1, 0 }) }));

    ASSERT_TRUE (waitFor ([this] { return *processor->getParameterTree().getRawParameterValue ("21") == 255.0f; }));
    ASSERT_TRUE (waitFor ([this] { return editor.contains ("meter 40000"); }));

    // The new value goes back to the hub once: that is how the unit learns the clamp.
    ASSERT_TRUE (hub.waitForMessages ("CTRL", 23, 3s));
    settle();
    const auto sent = hub.getMessages ("CTRL");
    ASSERT_EQ (sent.size(), 23u);
    EXPECT_EQ (sent.back().message.control, 21);
    EXPECT_EQ (sent.back().message.id, 255);
}

TEST_F (ScriptedHubTest, LostHubReportsStateZeroAndKeepsTheSelection)
{
    holdUnit();
    editor.clear();
    hub.closeConnection();

    ASSERT_TRUE (waitFor ([this] { return editor.contains ("status 0"); }));
    EXPECT_TRUE (editor.contains ("reset " + juce::String (unit)));
    EXPECT_EQ (processor->getSelectedHardwareName(), unit);
    EXPECT_TRUE (processor->getAvailableHardware().empty());
}

TEST_F (ScriptedHubTest, PresetLoadIsOneBatchAndTracksTheModifiedMark)
{
    holdUnit();
    auto& tree = processor->getParameterTree();
    tree.getParameter ("21")->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (hub.waitForMessages ("CTRL", 23, 3s));

    processor->getPresetHandler().loadPreset ("-Init-");
    ASSERT_TRUE (hub.waitForMessages ("CTRL", 45, 3s));
    settle();
    EXPECT_EQ (controls(), 45u);
    EXPECT_EQ (hub.getMessages ("CTRL").back().message.control, 21);
    EXPECT_EQ (hub.getMessages ("CTRL").back().message.id, 127);

    pumpMessages (50);
    tree.getParameter ("21")->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (hub.waitForMessages ("CTRL", 46, 3s));
    EXPECT_TRUE (processor->isPresetModified());
    pumpMessages (50);

    tree.getParameter ("21")->setValueNotifyingHost (127.0f / 255.0f);
    EXPECT_FALSE (processor->isPresetModified());

    pumpMessages (50);
    const auto events = editor.getEvents();
    const auto first = events.indexOf ("preset -Init-*");
    EXPECT_GE (first, 0);
    EXPECT_GT (events.indexOf ("preset -Init-", false, first), first);
}

TEST_F (ScriptedHubTest, NewHubAddressRestartsRegistrationUnderTheSameName)
{
    holdUnit();
    editor.clear();

    processor->getHubAddressValue().setValue ("127.0.0.1");
    pumpMessages (50);

    ASSERT_TRUE (hub.waitForMessages ("PLUG", 2, 10s));
    const auto registrations = hub.getMessages ("PLUG");
    EXPECT_EQ (registrations[1].message.name, registrations[0].message.name);
    EXPECT_EQ (registrations[0].message.name.size(), 32u);
    EXPECT_EQ (registrations[1].message.id, 7777);
    EXPECT_EQ (processor->getSelectedHardwareName(), "");

    const auto events = editor.getEvents();
    ASSERT_GE (events.size(), 2);
    EXPECT_EQ (events[0], "reset ");
    EXPECT_EQ (events[1], "status 0");
}

TEST_F (ScriptedHubTest, GarbageFromTheHubIsSkipped)
{
    juce::Random random (99);
    for (int round = 0; round < 200; ++round)
    {
        Bytes noise ((size_t) random.nextInt ({ 1, 1500 }));
        for (auto& byte : noise)
            byte = (uint8_t) random.nextInt (256);

        // Half of the rounds look like frames, to reach the sub-message decoding.
        if (round % 2 == 0 && noise.size() > 18)
            noise[0] = 0x23, noise[1] = 0x3D, noise[2] = 1;

        hub.send (noise);
    }

    // Noise that looks like a frame's header takes in up to 1024 bytes as that frame's rest:
    // zeros complete it. Then a good frame counts once it arrives at the start of a read.
    hub.send (Bytes (1024, 0));
    settle();
    hub.send (entry ("AHWL", "KOLVAR-00D", 1));
    ASSERT_TRUE (waitFor ([this] { return processor->getAvailableHardware().count ("KOLVAR-00D") == 1; }));
    EXPECT_TRUE (processor->isHubRegistered());
}
