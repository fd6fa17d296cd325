#pragma once

#include "HubTestFrames.h"
#include "RawTestHub.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/RecordingEditor.h"

#include <memory>
#include <string>
#include <vector>

/** A processor that restored a state naming a unit, registered with a scripted hub that answers
    only as the test tells it to, and a stand-in editor that records what the processor shows.

    What the processor must not send is checked up to a marker: a control change that the test
    makes after the event. The link sends in queue order, so once the marker has reached the hub,
    so has everything the processor queued before it.
*/
class ScriptedHubSession
{
public:
    using Message = HubFrameReader::Message;

    /** The unit the restored state names, and another. */
    static const std::string unit;
    static const std::string otherUnit;

    /** A frame of one sub-message: the tag, the name, then one byte. */
    static HubTestFrames::Bytes entry (const char* tag, const std::string& name, uint8_t trailing);
    static size_t count (const std::vector<Message>& messages, const char* tag);

    ScriptedHubSession();
    ~ScriptedHubSession();

    /** Restores the state and waits for the registration; false when it never came. */
    bool start();

    bool waitForEvent (const juce::String& event);
    /** Waits until the editor has been shown that many views since it was last cleared. */
    bool waitForViews (int count);

    size_t claims() const { return hub.getMessages ("HATG").size(); }
    size_t controls() const { return hub.getMessages ("CTRL").size(); }

    /** The hub lists the unit; the processor claims it on its own (not yet granted). */
    void claimUnit();
    /** The processor claims the listed unit and the hub grants it: the full dump follows. */
    void holdUnit();

    /** Moves control 20 to its next value and waits until its "CTRL" reaches the hub; returns the
        marker's position among every message the hub received (the size of that list when it
        never came). */
    size_t sendMarker();

    /** Waits until count messages, keep-alives aside, have arrived after the marker; false when
        they never did. A marker sent after them cannot be taken into a set of every value that
        was still to be written, which carries the newest value of the marker's control too. */
    bool waitForAnswer (size_t marker, size_t count);

    /** The messages the hub received after the first marker and before the second, keep-alives aside. */
    std::vector<Message> between (size_t firstMarker, size_t secondMarker) const;

    /** Every message the hub received, in order of arrival. */
    std::vector<Message> received() const;

    RawTestHub hub;
    RecordingEditor editor;
    std::unique_ptr<KolvarControlAudioProcessor> processor;

private:
    size_t searchFrom = 0; // past the last marker
};
