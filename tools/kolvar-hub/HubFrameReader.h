#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/** The hub's side of the byte stream from one client: gathers received bytes into whole frames
    and decodes their sub-messages. It reads every tag of the protocol, so that traces can show
    the frames the hub sends too.

    Unlike the plug-in, the hub reassembles frames across reads: a frame is complete when the
    18-byte header and the body length it announces have arrived. Bytes that cannot start a
    valid frame are skipped one at a time and counted; a malformed sub-message ends its frame.
*/
class HubFrameReader
{
public:
    struct Message
    {
        std::string tag;     // the four tag characters as received
        std::string name;    // tags with a name
        uint16_t id = 0;     // "PLUG", "REGX": the id; "CTRL": the value
        uint8_t control = 0; // "CTRL": the control id
        uint8_t flag = 0;    // "HATG", "AHWL", "CTHL": the byte after the name
        bool valid = true;   // false when the payload does not fit its tag
    };

    using Frame = std::vector<Message>;

    /** Takes the next received bytes and returns every frame they complete, in order. */
    std::vector<Frame> feed (const uint8_t* data, size_t size);

    /** Bytes skipped so far because they did not belong to a valid frame. */
    size_t getNumSkippedBytes() const noexcept { return skipped; }

    /** One line describing a frame's messages, for traces. */
    static std::string describe (const Frame& frame);

private:
    static bool isValidHeader (const uint8_t* header);
    static Frame decodeBody (const uint8_t* body, size_t bodyLength, int count);
    static Message decodeSubMessage (const std::string& tag, const uint8_t* payload, size_t payloadSize);

    std::vector<uint8_t> pending;
    size_t skipped = 0;
};
