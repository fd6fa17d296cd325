// The processor's claim rules, driven message by message from a bare hub on loopback.

#include "ScriptedHubSession.h"
#include "support/MessagePump.h"
#include "support/Polling.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace HubTestFrames;

namespace
{
using Message = ScriptedHubSession::Message;
const auto& unit = ScriptedHubSession::unit;
const auto& otherUnit = ScriptedHubSession::otherUnit;
// Pointers to the session's static helpers, so the cases table below can call entry(...) and
// count(...) as if they were free functions.
constexpr auto entry = &ScriptedHubSession::entry;
constexpr auto count = &ScriptedHubSession::count;

// SetUp stops a test whose registration never came, so each test body starts registered with the
// scripted hub. The references are declared after session, so they are bound once it is
// constructed.
class ScriptedHubTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (session.start()); }

    ScriptedHubSession session;
    RawTestHub& hub = session.hub;
    RecordingEditor& editor = session.editor;
    std::unique_ptr<KolvarControlAudioProcessor>& processor = session.processor;
};
} // namespace

TEST_F (ScriptedHubTest, ClaimsTheRestoredUnitAndSendsAllControls)
{
    session.holdUnit();
    EXPECT_EQ (processor->getSelectedHardwareName(), unit);
    // holdUnit passes through waitingForHardware, with the claim out, before the grant makes the
    // unit held.
    EXPECT_TRUE (editor.contains ("hardware waitingForHardware 'KOLVAR-00A' KOLVAR-00A=1"));
    EXPECT_EQ (RecordingEditor::describe (editor.getView()), "hardware held 'KOLVAR-00A' KOLVAR-00A=1");

    // The whole dump travels as one frame of 22 "CTRL" sub-messages in id order.
    Bytes received;
    // All reads are joined so that a frame split across reads is parsed as a whole.
    for (const auto& read : hub.getReads())
        received.insert (received.end(), read.bytes.begin(), read.bytes.end());

    std::vector<HubFrameReader::Frame> controlFrames;
    // Only frames that begin with "CTRL" are kept. Finding exactly one frame of 22 shows that the
    // dump was not sent as separate writes.
    for (auto& f : HubFrameReader().feed (received.data(), received.size()))
        if (!f.empty() && f.front().tag == "CTRL")
            controlFrames.push_back (f);

    ASSERT_EQ (controlFrames.size(), 1u);
    const auto& dump = controlFrames.front();
    ASSERT_EQ (dump.size(), 22u);
    for (size_t i = 0; i < dump.size(); ++i)
        EXPECT_EQ (dump[i].control, i);
    // The value travels in the sub-message's id field; 127 is the restored value of control 21.
    EXPECT_EQ (dump[21].id, 127);
}

TEST (ScriptedHub, ClaimRules)
{
    // Each case runs on a fresh session, so no claim state carries from one case to the next.
    struct Case
    {
        const char* what;
        bool holding;              // else the unit is listed and claimed, but not granted yet
        std::vector<Bytes> frames; // then sent by the hub, one view each
        const char* shown;         // what the editor shows once the last frame is handled
        // keepsSelection expects the selected name to stay the unit, and otherwise to be empty.
        // staysListed expects the unit to remain in the available hardware.
        bool keepsSelection, staysListed;
        size_t claims, controls; // sent in answer
    };

    // clang-format off
    const std::vector<Case> cases {
        { "reclaimed, then listed free",           true,  { entry ("CTHL", unit, 1), entry ("AHWL", unit, 1) },
          "hardware reclaimed '' KOLVAR-00A=1",    false, true,  0, 0 },
        { "lost, then listed free: claimed again",  true,  { entry ("CTHL", unit, 0), entry ("AHWL", unit, 1) },
          "hardware waitingForHardware 'KOLVAR-00A' KOLVAR-00A=1",
                                                   true,  true,  1, 0 },
        { "another unit reclaimed, then this one claimed elsewhere",
                                                   true,  { entry ("CTHL", otherUnit, 1), entry ("AHWL", unit, 0) },
          "hardware held 'KOLVAR-00A' KOLVAR-00A=1",
                                                   true,  true,  0, 0 },
        { "claimed elsewhere while holding",       true,  { entry ("AHWL", unit, 0) },
          "hardware held 'KOLVAR-00A' KOLVAR-00A=1",
                                                   true,  true,  0, 0 },
        { "claimed elsewhere while the claim is on its way: its answer decides",
                                                   false, { entry ("AHWL", unit, 0) },
          "hardware waitingForHardware 'KOLVAR-00A' KOLVAR-00A=0",
                                                   true,  true,  0, 0 },
        { "claimed elsewhere, then the claim refused",
                                                   false, { entry ("AHWL", unit, 0), entry ("HATG", unit, 0) },
          "hardware reclaimed '' KOLVAR-00A=0",    false, true,  0, 0 },
        { "claimed elsewhere after the claim was refused",
                                                   false, { entry ("HATG", unit, 0), entry ("AHWL", unit, 0) },
          "hardware reclaimed '' KOLVAR-00A=0",    false, true,  0, 0 },
        { "removed while holding",                 true,  { entry ("AHWL", unit, 0xFF) },
          "hardware removed ''",                   false, false, 0, 0 },
        { "removed while not holding",             false, { entry ("AHWL", unit, 0xFF) },
          "hardware removed ''",                   false, false, 0, 0 },
        { "granted",                               false, { entry ("HATG", unit, 1) },
          "hardware held 'KOLVAR-00A' KOLVAR-00A=1",
                                                   true,  true,  0, 22 },
        { "refused",                               false, { entry ("HATG", unit, 0) },
          "hardware unreachable 'KOLVAR-00A' KOLVAR-00A=1",
                                                   true,  true,  0, 0 },
        { "granted for an unlisted unit while the claim is on its way",
                                                   false, { entry ("HATG", "KOLVAR-00Z", 1) },
          "hardware waitingForHardware 'KOLVAR-00A' KOLVAR-00A=1",
                                                   true,  true,  0, 0 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // Labels every failure with the case's name; an ASSERT failing inside the loop ends the
        // whole test.
        SCOPED_TRACE (c.what);
        ScriptedHubSession session;
        ASSERT_TRUE (session.start());

        if (c.holding)
            session.holdUnit();
        else
            session.claimUnit();

        // The marker is taken before the hub sends anything, so every answer to the frames arrives
        // after from.
        const auto from = session.sendMarker();
        // Clearing after the marker means waitForViews counts only the views caused by the frames:
        // one per frame.
        session.editor.clear();

        for (const auto& bytes : c.frames)
            session.hub.send (bytes);

        ASSERT_TRUE (session.waitForViews ((int) c.frames.size()));
        // For "lost, then listed free", this waits for 1 + 0 = 1 message, the new "HATG". For a
        // case expecting no answer, the second marker below bounds the window instead.
        ASSERT_TRUE (session.waitForAnswer (from, c.claims + c.controls));
        const auto answer = session.between (from, session.sendMarker());

        EXPECT_EQ (RecordingEditor::describe (session.editor.getView()), c.shown);
        EXPECT_EQ (count (answer, "HATG"), c.claims);
        EXPECT_EQ (count (answer, "CTRL"), c.controls);
        // The total also catches stray messages of any tag other than "HATG" and "CTRL".
        EXPECT_EQ (answer.size(), c.claims + c.controls);
        EXPECT_EQ (session.processor->getSelectedHardwareName(), c.keepsSelection ? unit : "");
        // The available hardware is counted by name, so the result is 0 or 1.
        EXPECT_EQ (session.processor->getAvailableHardware().count (unit), c.staysListed ? 1u : 0u);
    }
}

TEST_F (ScriptedHubTest, OnlyTenByteNamesAreClaimed)
{
    const auto from = session.sendMarker();

    for (const auto* name : { "SHORT", "KOLVAR-00AB", "", "KOLVAR-00C" })
        processor->hardwareSelected (name);

    // Of names 5, 11, 0 and 10 bytes long, only the 10-byte one produces a "HATG". The others send
    // nothing before the second marker.
    const auto answer = session.between (from, session.sendMarker());
    ASSERT_EQ (answer.size(), 1u);
    EXPECT_EQ (answer[0].tag, "HATG");
    EXPECT_EQ (answer[0].name, "KOLVAR-00C");
}

TEST_F (ScriptedHubTest, ControlsFromTheHubClampAndMeterReadingsReachTheEditor)
{
    session.holdUnit();
    const auto from = session.sendMarker();
    // The first sub-message gives control 21 a value outside its range. The second is the meter
    // reading the wait below looks for.
    hub.send (frame ({ subMessage ("CTRL", { 21, 0x2C, 0x01 }), subMessage ("CTRL", { 22, 0x40, 0x9C }),
                       subMessage ("CTRL", { 40, 1, 0 }) }));

    // The meter reading comes after the threshold in the same frame: once the editor has it, the
    // threshold has been handled.
    ASSERT_TRUE (session.waitForEvent ("meter 40000"));
    // The raw parameter value is the real value, so 255 is the top of control 21's range after the
    // clamp.
    EXPECT_EQ (*processor->getParameterTree().getRawParameterValue ("21"), 255.0f);

    // The new value goes back to the hub once: that is how the unit learns the clamp.
    const auto answer = session.between (from, session.sendMarker());
    // Exactly one message between the markers: the clamped value echoed back. Control 22's reading
    // is not sent back.
    ASSERT_EQ (answer.size(), 1u);
    EXPECT_EQ (answer[0].tag, "CTRL");
    EXPECT_EQ (answer[0].control, 21);
    EXPECT_EQ (answer[0].id, 255);
}

TEST_F (ScriptedHubTest, LostHubReportsStateZeroAndKeepsTheSelection)
{
    session.holdUnit();
    editor.clear();
    // Only the socket is dropped; the processor must notice the loss on its own.
    hub.closeConnection();

    ASSERT_TRUE (session.waitForEvent ("hardware waitingForHub 'KOLVAR-00A'"));
    EXPECT_EQ (processor->getSelectedHardwareName(), unit);
    // The hub's list is dropped with the link, while the selection survives for the reconnect.
    EXPECT_TRUE (processor->getAvailableHardware().empty());
}

TEST_F (ScriptedHubTest, PresetLoadIsOneBatchAndTracksTheModifiedMark)
{
    session.holdUnit();
    auto& tree = processor->getParameterTree();
    // A normalised 0 moves control 21 away from the preset's 127, so the load below has something
    // to change.
    tree.getParameter ("21")->setValueNotifyingHost (0.0f);

    const auto from = session.sendMarker();
    processor->getPresetHandler().loadPreset ("-Init-");

    // The preset load must reach the hub as the 22 values of a set, with nothing else between the
    // markers.
    ASSERT_TRUE (session.waitForAnswer (from, 22));
    const auto answer = session.between (from, session.sendMarker());

    ASSERT_EQ (answer.size(), 22u);
    EXPECT_EQ (count (answer, "CTRL"), 22u);
    EXPECT_EQ (answer[21].control, 21);
    EXPECT_EQ (answer[21].id, 127);

    // Moving a control away from the preset (the marker moved one) marks it, moving it back clears the mark.
    processor->getPresetHandler().loadPreset ("-Init-");
    // The load's queued work runs before control 21 moves, so the mark set below is not
    // overwritten by a late part of the load.
    ASSERT_TRUE (pumpPendingMessages());
    tree.getParameter ("21")->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (processor->isPresetModified());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor.contains ("preset -Init-*"); }));

    // 127/255 normalised maps back to the real 127, the preset's own value, which clears the mark.
    tree.getParameter ("21")->setValueNotifyingHost (127.0f / 255.0f);
    EXPECT_FALSE (processor->isPresetModified());
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            const auto events = editor.getEvents();
            // The search for the unmarked event starts where the marked one was found, so it
            // passes only if "preset -Init-" follows "preset -Init-*".
            return events.indexOf ("preset -Init-", false, events.indexOf ("preset -Init-*")) >= 0;
        }));
}

TEST_F (ScriptedHubTest, NewHubAddressRegistersWithTheNewHubOnly)
{
    // Same port, another loopback address: the address is all that tells the two hubs apart.
    RawTestHub newHub (hub.getPort(), "127.0.0.2");
    newHub.echoRegistrations();
    session.holdUnit();
    editor.clear();

    processor->getHubAddressValue().setValue ("127.0.0.2");
    // The wait is polled inside pumpMessagesUntil, with a zero timeout, because the address change
    // is carried out on the message thread.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return newHub.waitForMessages ("PLUG", 1, 0ms); }));
    ASSERT_TRUE (hub.waitForDisconnection (5s));

    const auto registrations = hub.getMessages ("PLUG");
    const auto newRegistrations = newHub.getMessages ("PLUG");
    // The old hub saw one registration and one connection, so the processor did not reconnect to
    // it.
    ASSERT_EQ (registrations.size(), 1u);
    EXPECT_EQ (hub.getNumConnections(), 1);
    // Both hubs must receive the same 32-byte registration name, with id 7777.
    EXPECT_EQ (newRegistrations[0].message.name, registrations[0].message.name);
    EXPECT_EQ (newRegistrations[0].message.name.size(), 32u);
    EXPECT_EQ (newRegistrations[0].message.id, 7777);
    // Switching hubs drops the selection, unlike the lost link above, which keeps it.
    EXPECT_EQ (processor->getSelectedHardwareName(), "");

    // The editor is told at once; the end of the old link and the new registration follow.
    ASSERT_TRUE (session.waitForEvent ("hardware waitingForHardware ''"));
    const auto events = editor.getEvents();
    ASSERT_GE (events.size(), 2);
    EXPECT_EQ (events[0], "hardware waitingForHub ''");
    EXPECT_EQ (events[events.size() - 1], "hardware waitingForHardware ''");
}

TEST_F (ScriptedHubTest, GarbageFromTheHubIsSkipped)
{
    // A fixed seed makes the noise the same on every run.
    juce::Random random (99);
    for (int round = 0; round < 200; ++round)
    {
        // Lengths run from 1 to 1499, since the range's end is excluded.
        Bytes noise ((size_t) random.nextInt ({ 1, 1500 }));
        for (auto& byte : noise)
            byte = (uint8_t) random.nextInt (256);

        // Half of the rounds look like frames, to reach the sub-message decoding.
        if (round % 2 == 0 && noise.size() > 18)
            noise[0] = 0x23, noise[1] = 0x3D, noise[2] = 1;

        hub.send (noise);
    }

    // Noise that looks like a frame's header takes in up to 1024 bytes as that frame's rest, and
    // the walk finds frames at its 4-byte steps: a good frame is sent again until a copy counts.
    const auto listed = [this]
    {
        return processor->getAvailableHardware().count ("KOLVAR-00D") == 1;
    };
    // At most 50 sends of 200 ms each, so a good copy has about ten seconds to be found.
    for (int attempt = 0; attempt < 50 && !listed(); ++attempt)
    {
        hub.send (entry ("AHWL", "KOLVAR-00D", 1));
        pollUntil (listed, 200ms);
    }

    EXPECT_TRUE (listed());
    // The noise must not have cost the processor its registration.
    EXPECT_TRUE (processor->isHubRegistered());
}
