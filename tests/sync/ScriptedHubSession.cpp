/*
 * Runs one plugin instance against a hub whose frames the test sends by hand, with a recording
 * editor open from construction to destruction. start restores a state naming unit, then waits for
 * a PLUG message and for the instance to register. claimUnit and holdUnit play the hub's side of a
 * claim and its grant. sendMarker gives parameter 20 a new value and returns where that CTRL
 * arrived among the received messages. Between two markers, the test then sees what the instance
 * sent in the meantime, PINGs left out.
 */
#include "ScriptedHubSession.h"

#include "support/HostStateBlob.h"
#include "support/Polling.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace HubTestFrames;

const std::string ScriptedHubSession::unit = "KOLVAR-00A";
const std::string ScriptedHubSession::otherUnit = "KOLVAR-00B";

Bytes ScriptedHubSession::entry (const char* tag, const std::string& name, uint8_t trailing)
{
    // One frame holding one sub-message: the tag, then the name with a single trailing byte.
    return frame ({ subMessage (tag, namePayload (name, { trailing })) });
}

size_t ScriptedHubSession::count (const std::vector<Message>& messages, const char* tag)
{
    return (size_t) std::count_if (messages.begin(), messages.end(), [&] (const Message& m) { return m.tag == tag; });
}

ScriptedHubSession::ScriptedHubSession()
{
    hub.echoRegistrations();
    processor = std::make_unique<KolvarControlAudioProcessor> (hub.getPort());
    processor->editorOpened (editor);
}

ScriptedHubSession::~ScriptedHubSession()
{
    // The editor is told it closes before the processor goes, just as it was told it opened in the
    // constructor.
    processor->editorClosing();
    processor.reset();
}

bool ScriptedHubSession::start()
{
    const auto state = makeHostStateBlob (processor->getParameterTree().copyState(), unit, 0, {});
    processor->setStateInformation (state.getData(), (int) state.getSize());
    return hub.waitForMessages ("PLUG", 1, 5s) && pollUntil ([this] { return processor->isHubRegistered(); }, 5s);
}

bool ScriptedHubSession::waitForEvent (const juce::String& event)
{
    return pollUntil ([&] { return editor.contains (event); }, 5s);
}

bool ScriptedHubSession::waitForViews (int numViews)
{
    return pollUntil ([&] { return editor.getNumViews() >= numViews; }, 5s);
}

void ScriptedHubSession::claimUnit()
{
    const auto before = claims();
    hub.send (entry ("AHWL", unit, 1));
    // HATG messages are counted before sending, so only a new claim ends the wait.
    ASSERT_TRUE (hub.waitForMessages ("HATG", before + 1, 5s));
    EXPECT_EQ (hub.getMessages ("HATG").back().message.name, unit);
}

void ScriptedHubSession::holdUnit()
{
    claimUnit();
    const auto before = controls();
    hub.send (entry ("HATG", unit, 1));
    // Waits for 22 more CTRL messages than were counted before the grant.
    ASSERT_TRUE (hub.waitForMessages ("CTRL", before + 22, 5s));
}

size_t ScriptedHubSession::sendMarker()
{
    auto* parameter = processor->getParameterTree().getParameter ("20");
    // The current value plus one, modulo 8, so it differs from the current value; e.g. 7 gives 0.
    const auto value = ((int) parameter->convertFrom0to1 (parameter->getValue()) + 1) % 8;
    const auto before = controls();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));

    // Searches again after each new CTRL, starting at searchFrom, so an earlier message with the
    // same value is never taken for this marker; stops when five seconds pass with no new CTRL.
    for (auto n = before + 1; hub.waitForMessages ("CTRL", n, 5s); ++n)
    {
        const auto all = received();

        for (auto i = searchFrom; i < all.size(); ++i)
        {
            if (all[i].tag == "CTRL" && all[i].control == 20 && all[i].id == value)
            {
                searchFrom = i + 1;
                return i;
            }
        }
    }

    ADD_FAILURE() << "the marker never reached the hub";
    // On failure returns the end of the list, so between() from it finds nothing yet received.
    return received().size();
}

bool ScriptedHubSession::waitForAnswer (size_t marker, size_t numMessages)
{
    // Counts the non-PING messages after the marker, with no upper bound.
    return pollUntil ([&] { return between (marker, received().size()).size() >= numMessages; }, 5s);
}

std::vector<ScriptedHubSession::Message> ScriptedHubSession::between (size_t firstMarker, size_t secondMarker) const
{
    const auto all = received();
    std::vector<Message> found;

    // Both markers are left out, and the second is capped at the number received.
    for (auto i = firstMarker + 1; i < juce::jmin (secondMarker, all.size()); ++i)
        if (all[i].tag != "PING")
            found.push_back (all[i]);

    return found;
}

std::vector<ScriptedHubSession::Message> ScriptedHubSession::received() const
{
    std::vector<Message> messages;

    for (const auto& received : hub.getMessages())
        messages.push_back (received.message);

    return messages;
}
