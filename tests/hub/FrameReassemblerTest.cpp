#include "CommandText.h"
#include "HubTestFrames.h"

#include "hub/FrameReassembler.h"

#include <gtest/gtest.h>

using namespace HubTestFrames;

namespace
{
using Lines = std::vector<std::string>;

/** The hub's side of a session, with garbage before and between frames, and what the plug-in
    must make of it. */
struct Session
{
    Bytes stream;
    Lines commands;

    void add (const Bytes& frameBytes, const Lines& expected)
    {
        stream.insert (stream.end(), frameBytes.begin(), frameBytes.end());
        commands.insert (commands.end(), expected.begin(), expected.end());
    }

    void addNamed (const char* tag, const std::string& name, const Bytes& trailing, int value)
    {
        add (frame ({ subMessage (tag, namePayload (name, trailing)) }),
             { std::string (tag) + " '" + name + "' " + std::to_string (value) });
    }

    void addControl (uint8_t id, uint16_t value)
    {
        add (frame ({ subMessage ("CTRL", { id, uint8_t (value & 0xFF), uint8_t (value >> 8) }) }),
             { "CTRL " + std::to_string (id) + "=" + std::to_string (value) });
    }

    void addDump (int offset)
    {
        std::vector<Bytes> controls;
        Lines expected;

        for (uint8_t id = 0; id < 22; ++id)
        {
            const auto value = uint16_t (offset + id * 37);
            controls.push_back (subMessage ("CTRL", { id, uint8_t (value & 0xFF), uint8_t (value >> 8) }));
            expected.push_back ("CTRL " + std::to_string (id) + "=" + std::to_string (value));
        }

        add (frame (controls), expected);
    }

    /** A hardware list of exactly 1024 bytes, the largest frame there is. */
    void addLargestList()
    {
        std::vector<Bytes> entries;
        Lines expected;

        for (int i = 0; i < 53; ++i)
        {
            const auto name = (i < 52 ? "Unit-" : "Unit") + std::to_string (10000 + i);
            entries.push_back (subMessage ("AHWL", namePayload (name, { 1 })));
            expected.push_back ("AHWL '" + name + "' 1");
        }

        const auto list = frame (entries);
        ASSERT_EQ (list.size(), 1024u);
        add (list, expected);
    }
};

Session makeSession()
{
    Session session;

    for (int round = 0; round < 4; ++round)
    {
        session.add (fromHex ("01 02 03 04"), {});
        session.addNamed ("PLUG", "0f8fad5bd9cb469fa16570867728950e", { 0x61, 0x1E }, 7777);
        session.add (frame ({ subMessage ("AHWL", namePayload ("Kolvar-001", { 1 })),
                              subMessage ("AHWL", namePayload ("Kolvar-002", { 0 })) }),
                     { "AHWL 'Kolvar-001' 1", "AHWL 'Kolvar-002' 0" });
        session.add (fromHex ("23 3D 02 00 FF FF FF FF"), {}); // a magic with the wrong version
        session.add (frame ({ subMessage ("PING", {}) }), {});
        session.addNamed ("HATG", "Kolvar-001", { 1 }, 1);
        session.addDump (round * 1000);
        session.addControl (21, uint16_t (200 + round));
        session.addNamed ("AHWL", "Kolvar-003", { 0xFF }, 255);
        session.addNamed ("CTHL", "Kolvar-001", { 0 }, 0);
        session.addNamed ("REGX", "unit-1", { 0x01, 0x02 }, 513);
        session.addControl (22, uint16_t (40000 + round));
    }

    session.addLargestList();
    session.addControl (3, 1);
    return session;
}

Lines feedInPieces (FrameReassembler& stream, const std::vector<Bytes>& pieces)
{
    CommandBatch commands;

    for (const auto& piece : pieces)
        stream.feed (piece.data(), piece.size(), commands);

    return describeCommands (commands);
}
} // namespace

TEST (FrameReassembler, DecodesTheSameCommandsHoweverTheReadsCutTheStream)
{
    const auto session = makeSession();
    ASSERT_GT (session.stream.size(), 2 * 1024u) << "longer than the reassembler's buffer";

    for (const auto& delivery : waysToDeliver (session.stream))
    {
        SCOPED_TRACE (delivery.description);
        FrameReassembler stream;
        ASSERT_EQ (feedInPieces (stream, delivery.pieces), session.commands);
        EXPECT_FALSE (stream.hasUnfinishedFrame());
    }
}

TEST (FrameReassembler, AFrameCutShortYieldsNothingUntilItsRestArrives)
{
    const auto claim = frame ({ subMessage ("HATG", namePayload ("Kolvar-001", { 1 })) });
    const Bytes start (claim.begin(), claim.end() - 1);
    const Bytes end (claim.end() - 1, claim.end());
    FrameReassembler stream;

    EXPECT_EQ (feedInPieces (stream, { start }), Lines {}) << "no claim result read from bytes yet to come";
    EXPECT_TRUE (stream.hasUnfinishedFrame());
    EXPECT_EQ (feedInPieces (stream, { end }), Lines { "HATG 'Kolvar-001' 1" });

    // A new connection starts a new stream: a frame its predecessor left unfinished is gone.
    const auto control = frame ({ subMessage ("CTRL", { 21, 200, 0 }) });
    feedInPieces (stream, { start });
    stream.reset();
    EXPECT_EQ (feedInPieces (stream, { control }), Lines { "CTRL 21=200" });
}

TEST (FrameReassembler, GarbageThrowsTheWalkOffOnlyUntilAReadBeginsWithAFrame)
{
    const auto control = frame ({ subMessage ("CTRL", { 21, 200, 0 }) });
    FrameReassembler stream;

    // Five bytes of garbage leave the 4-byte steps three bytes into the next read.
    feedInPieces (stream, { fromHex ("01 02 03 04 05") });
    EXPECT_EQ (feedInPieces (stream, { control }), Lines { "CTRL 21=200" });

    // Bytes that look like the header of a 1024-byte frame take in what follows, up to 1024.
    const auto fakeHeader = concat ({ fromHex ("23 3D 01 F0 03 01"), zeros (12) });
    EXPECT_EQ (feedInPieces (stream, { fakeHeader, control }), Lines {});
    EXPECT_EQ (feedInPieces (stream, { zeros (1024), control }), Lines { "CTRL 21=200" });
}
