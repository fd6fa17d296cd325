/*
 * Checks that the reassembler, fed a hub's byte stream in arbitrary pieces, yields the same
 * commands as when the stream is read whole. Session builds a long stream of frames mixed with
 * garbage, together with the lines it must decode to. malformedKinds supplies bad stretches that a
 * test wraps in good frames. feedInPieces feeds every piece to one reassembler and gathers all
 * commands into one batch. The tests vary the cuts with waysToDeliver or a seeded random splitter,
 * and also check the unfinished-frame state and reset.
 */
#include "CommandText.h"
#include "HubTestFrames.h"

#include "hub/FrameReassembler.h"

#include <gtest/gtest.h>

#include <random>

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

    // Keeps the stream and the expected lines in step. Each frame appended adds its lines in the
    // same order, and garbage adds none.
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
        // The value goes low byte first: 40000 is 0x9C40, sent as 0x40 then 0x9C.
        add (frame ({ subMessage ("CTRL", { id, uint8_t (value & 0xFF), uint8_t (value >> 8) }) }),
             { "CTRL " + std::to_string (id) + "=" + std::to_string (value) });
    }

    void addDump (int offset)
    {
        std::vector<Bytes> controls;
        Lines expected;

        for (uint8_t id = 0; id < 22; ++id)
        {
            // Multiplying id by 37 spreads the values over the 22 controls. Round 3 runs from 3000
            // to 3000 + 21 * 37 = 3777, well inside 16 bits.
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
            // Fifty-two names of 10 characters and a last one of 9, without the dash, size the
            // frame to exactly 1024 bytes, which the assertion below checks.
            const auto name = (i < 52 ? "Unit-" : "Unit") + std::to_string (10000 + i);
            entries.push_back (subMessage ("AHWL", namePayload (name, { 1 })));
            expected.push_back ("AHWL '" + name + "' 1");
        }

        const auto list = frame (entries);
        ASSERT_EQ (list.size(), 1024u);
        add (list, expected);
    }
};

// Four rounds repeat the same mix with values that depend on the round, so a command lost or
// decoded twice shows up as a mismatch. The largest list closes the stream.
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
    // Makes the deliveries cross the reassembler's buffer more than once.
    ASSERT_GT (session.stream.size(), 2 * 1024u) << "longer than the reassembler's buffer";

    for (const auto& delivery : waysToDeliver (session.stream))
    {
        SCOPED_TRACE (delivery.description);
        FrameReassembler stream;
        ASSERT_EQ (feedInPieces (stream, delivery.pieces), session.commands);
        // After the last piece no frame may be pending, because every frame of the session is
        // complete.
        EXPECT_FALSE (stream.hasUnfinishedFrame());
    }
}

TEST (FrameReassembler, AFrameCutShortYieldsNothingUntilItsRestArrives)
{
    const auto claim = frame ({ subMessage ("HATG", namePayload ("Kolvar-001", { 1 })) });
    // Holds all but the last byte, so the frame cannot be decoded until that byte arrives.
    const Bytes start (claim.begin(), claim.end() - 1);
    const Bytes end (claim.end() - 1, claim.end());
    FrameReassembler stream;

    EXPECT_EQ (feedInPieces (stream, { start }), Lines {}) << "no claim result read from bytes yet to come";
    EXPECT_TRUE (stream.hasUnfinishedFrame());
    EXPECT_EQ (feedInPieces (stream, { end }), Lines { "HATG 'Kolvar-001' 1" });

    // A new connection starts a new stream: a frame its predecessor left unfinished is gone.
    const auto control = frame ({ subMessage ("CTRL", { 21, 200, 0 }) });
    feedInPieces (stream, { start });
    // reset drops the partial start, so the control frame is read from its own header rather than
    // as the rest of the claim.
    stream.reset();
    EXPECT_EQ (feedInPieces (stream, { control }), Lines { "CTRL 21=200" });
}

namespace
{
/** A malformed stretch of a hub's stream, and what the frames around it must still give. */
struct Malformed
{
    const char* kind;
    Bytes bytes;
    Lines commands; // what the stretch itself yields
};

Bytes control (uint8_t id, uint16_t value)
{
    return subMessage ("CTRL", { id, uint8_t (value & 0xFF), uint8_t (value >> 8) });
}

std::vector<Malformed> malformedKinds()
{
    auto paddedControl = control (4, 2);
    // The case still expects CTRL 4=2 and the frames after it intact, so the one surplus byte must
    // not break decoding.
    paddedControl[0] = 11; // a CTRL whose length field counts one byte more than it holds
    paddedControl.push_back (0x23);

    const auto frameOf1118Bytes = frame ({ subMessage ("XYZW", zeros (1090)), control (6, 6) });

    // Each kind's lines are what it yields between before and after. A count of 1 over two
    // sub-messages yields only the first; a count of 2 over one yields the one it carries.
    return {
        { "garbage of 5 bytes", fromHex ("01 02 03 04 05"), {} },
        { "a magic with version 2", withVersion (frame ({ control (1, 1) }), 2), {} },
        { "a count of 2 over 1 sub-message", frame ({ control (2, 2) }, 2), { "CTRL 2=2" } },
        { "a count of 1 over 2 sub-messages", frame ({ control (3, 3), control (3, 4) }, 1), { "CTRL 3=3" } },
        { "a frame padded by 2 bytes",
          withBodyLength (concat ({ frame ({ control (5, 5) }), fromHex ("23 3D") }), 12),
          { "CTRL 5=5" } },
        { "a CTRL sub-message of length 11", frame ({ paddedControl }), { "CTRL 4=2" } },
        { "a frame of 1118 bytes", frameOf1118Bytes, {} },
        { "a header with body length 0xFFFF", withBodyLength (frame ({}), 0xFFFF), {} },
    };
}

/** Garbage that holds no magic, so that it cannot hide a frame that follows it. */
Bytes randomGarbage (std::mt19937& random)
{
    // Up to 39 bytes. Any 0x23 is drawn again because every magic in these tests begins with it,
    // so garbage can never start a header that would swallow the next frame.
    Bytes garbage (random() % 40);

    for (auto& byte : garbage)
        do
            byte = uint8_t (random());
        while (byte == 0x23);

    return garbage;
}
} // namespace

TEST (FrameReassembler, AMalformedStretchNeverHidesTheFramesAroundIt)
{
    const auto before = frame ({ subMessage ("AHWL", namePayload ("Kolvar-001", { 1 })) });
    const auto after = frame ({ control (21, 200) });
    const auto last = frame ({ control (22, 40000) });

    for (const auto& malformed : malformedKinds())
    {
        SCOPED_TRACE (malformed.kind);
        auto expected = Lines { "AHWL 'Kolvar-001' 1" };
        expected.insert (expected.end(), malformed.commands.begin(), malformed.commands.end());
        expected.insert (expected.end(), { "CTRL 21=200", "CTRL 22=40000" });

        // Two good frames follow the stretch, so a stretch that swallowed or delayed the next
        // frame would lose at least one of them.
        const auto stream = concat ({ before, malformed.bytes, after, last });

        for (const auto& delivery : waysToDeliver (stream))
        {
            SCOPED_TRACE (delivery.description);
            FrameReassembler reassembler;
            ASSERT_EQ (feedInPieces (reassembler, delivery.pieces), expected);
        }
    }
}

TEST (FrameReassembler, AnySplitOfAStreamDecodesAsTheWholeStream)
{
    // A fixed seed makes every run identical. The failure message prints the seed with the stream
    // index.
    constexpr unsigned seed = 20261213;
    constexpr int numStreams = 3000;
    std::mt19937 random (seed);
    const auto kinds = malformedKinds();
    const auto session = makeSession();

    for (int i = 0; i < numStreams; ++i)
    {
        // Well-formed frames taken from a whole session, malformed stretches and garbage, mixed.
        Bytes stream;

        for (int part = 0, numParts = 1 + int (random() % 12); part < numParts; ++part)
        {
            const auto choice = random() % 3;
            // Each part is a malformed kind, random garbage or a whole session, each with an equal
            // chance.
            const auto& piece = choice == 0   ? kinds[random() % kinds.size()].bytes
                                : choice == 1 ? randomGarbage (random)
                                              : session.stream;
            stream.insert (stream.end(), piece.begin(), piece.end());
        }

        FrameReassembler whole;
        // The whole stream fed in one call is the reference. The split run below must match it,
        // whatever the stream contains.
        const auto expected = feedInPieces (whole, { stream });

        // Cut at random points, the pieces' sizes spread from single bytes to more than a buffer.
        std::vector<Bytes> pieces;

        for (size_t from = 0; from < stream.size();)
        {
            // Half the cuts are 1 to 8 bytes and half are 1 to 1500, so pieces range from single
            // bytes to more than a 1024-byte buffer.
            const auto to = std::min (stream.size(), from + 1 + random() % (random() % 2 == 0 ? 8 : 1500));
            pieces.emplace_back (stream.begin() + std::ptrdiff_t (from), stream.begin() + std::ptrdiff_t (to));
            from = to;
        }

        FrameReassembler split;
        ASSERT_EQ (feedInPieces (split, pieces), expected) << "seed " << seed << ", stream " << i;
    }
}

TEST (FrameReassembler, AHeaderLikeStretchTakesInOnlyTheBodyItAnnounces)
{
    const auto control21 = frame ({ control (21, 200) });
    FrameReassembler stream;

    // Bytes that look like the header of a 1024-byte frame take in what follows, up to 1024.
    const auto fakeHeader = concat ({ fromHex ("23 3D 01 EE 03 01"), zeros (12) });
    // The whole control21 frame falls inside the body the fake header announces, so nothing is
    // decoded yet.
    EXPECT_EQ (feedInPieces (stream, { fakeHeader, control21 }), Lines {});
    // The zeros fill what remains of the announced frame, and the bytes after it lie outside any
    // frame, so the control frame that follows decodes normally.
    EXPECT_EQ (feedInPieces (stream, { zeros (1024), control21 }), Lines { "CTRL 21=200" });
}
