/*
 * Pins the frame parser's rules with hand-built bytes. A table of cases checks either one
 * sub-message through parseSubMessage, by bytes consumed and commands produced, or one read's
 * worth of frames through parseFrames, by commands alone. Two further tests check that every
 * incoming tag maps to its command and that the frames of one read come out in order. Commands are
 * compared as the text lines describeCommands gives.
 */
#include "CommandText.h"
#include "HubTestFrames.h"

#include "hub/FrameParser.h"

#include <gtest/gtest.h>

using namespace HubTestFrames;

namespace
{
using Lines = std::vector<std::string>;

// parseFrames takes a 16-bit size, so a block here must stay within 65535 bytes.
Lines parseBlock (const Bytes& block)
{
    CommandBatch commands;
    parseFrames (block.data(), uint16_t (block.size()), commands);
    return describeCommands (commands);
}

// Cuts a frame short, as a read that ends mid-frame does.
Bytes firstBytes (const Bytes& bytes, size_t count)
{
    return Bytes (bytes.begin(), bytes.begin() + std::ptrdiff_t (count));
}

// Gives the tail of a frame whose start came in an earlier read.
Bytes lastBytes (const Bytes& bytes, size_t count) { return Bytes (bytes.end() - std::ptrdiff_t (count), bytes.end()); }

const Bytes ctrl73 = subMessage ("CTRL", { 7, 3, 0 });
const Bytes ctrl73Frame = frame ({ ctrl73 });
// One byte past the 64-byte name limit that the cases below test.
const std::string longName = repeatedName ('n', 65);
} // namespace

// In the block cases, an XYZW with 989 payload bytes makes the CTRL after it end exactly 1024
// bytes from the frame's start. With 993 the frame runs 4 bytes past that limit and none of it is
// decoded, and the trailing ctrl73Frame shows that parsing resumes after it.
TEST (FrameParser, SkippingAndRejectionRules)
{
    enum class Level
    {
        subMessage, // parseSubMessage, inside a zero-filled 1024-byte buffer
        block       // parseFrames, given the bytes of one read
    };

    // The consumed counts follow from the case sizes. A CTRL with three payload bytes consumes 10
    // and a PING with none consumes 7, so each sub-message takes 7 bytes before its payload, and
    // an XYZW with 5 bytes consumes 7 + 5 = 12. A 64-byte name with one trailing byte consumes 73,
    // and a 10-byte name consumes 19.
    struct Case
    {
        const char* rule;
        Level level;
        Bytes bytes;
        // Block cases put 0 here, and it is never checked for them.
        int consumed; // sub-message cases only
        Lines commands;
    };

    // clang-format off
    const Case cases[] = {
        { "length 0 consumes 2 bytes", Level::subMessage, withLengthField (ctrl73, 0), 2, {} },
        { "an unknown tag is skipped by its length", Level::subMessage, subMessage ("XYZW", zeros (5)), 12, {} },
        { "a PING from the hub is skipped like an unknown tag", Level::subMessage, subMessage ("PING", {}), 7, {} },
        { "tags are case-sensitive", Level::subMessage, subMessage ("ctrl", { 7, 3, 0 }), 10, {} },
        { "an unknown tag's length counts even below the head size", Level::subMessage,
          withLengthField (subMessage ("ABCD", {}), 3), 3, {} },
        { "REGX with a name above 64 bytes", Level::subMessage, subMessage ("REGX", namePayload (longName, { 1, 0 })), 6, {} },
        { "AHWL with a name above 64 bytes", Level::subMessage, subMessage ("AHWL", namePayload (longName, { 1 })), 6, {} },
        { "HATG with a name above 64 bytes", Level::subMessage, subMessage ("HATG", namePayload (longName, { 1 })), 6, {} },
        { "CTHL with a name above 64 bytes", Level::subMessage, subMessage ("CTHL", namePayload (longName, { 1 })), 6, {} },
        { "PLUG with a name above 64 bytes yields an empty registration", Level::subMessage,
          subMessage ("PLUG", namePayload (longName, { 0x61, 0x1E })), 8, { "PLUG '' 0" } },
        { "PLUG without payload marker 1", Level::subMessage,
          subMessage ("PLUG", namePayload ("abc", { 0x61, 0x1E }), 0), 6, {} },
        { "REGX without payload marker 1 yields an empty registration", Level::subMessage,
          subMessage ("REGX", namePayload ("unit", { 1, 0 }), 2), 7, { "REGX '' 0" } },
        { "CTRL without payload marker 1 is dropped", Level::subMessage, subMessage ("CTRL", { 7, 3, 0 }, 0), 7, {} },
        { "AHWL without payload marker 1 is dropped", Level::subMessage, subMessage ("AHWL", namePayload ("u", { 1 }), 0), 7, {} },
        { "HATG without payload marker 1 is dropped", Level::subMessage, subMessage ("HATG", namePayload ("u", { 1 }), 2), 7, {} },
        { "CTHL without payload marker 1 is dropped", Level::subMessage, subMessage ("CTHL", namePayload ("u", { 1 }), 0), 7, {} },
        { "a name of exactly 64 bytes is accepted", Level::subMessage,
          subMessage ("AHWL", namePayload (repeatedName ('a', 64), { 1 })), 73, { "AHWL '" + repeatedName ('a', 64) + "' 1" } },
        { "a zero byte ends a name", Level::subMessage,
          subMessage ("AHWL", namePayload (std::string ("Kolv\0r-001", 10), { 1 })), 19, { "AHWL 'Kolv' 1" } },
        { "bytes consumed follow the fields, not the length field", Level::subMessage,
          withLengthField (subMessage ("AHWL", namePayload ("unit", { 0 })), 40), 13, { "AHWL 'unit' 0" } },

        { "bytes that start no frame are skipped one at a time", Level::block,
          concat ({ fromHex ("01 02 03"), ctrl73Frame }), 0, { "CTRL 7=3" } },
        { "a header with version 2 starts no frame", Level::block, withVersion (ctrl73Frame, 2), 0, {} },
        { "a count above the sub-messages carried stops at the end of the body", Level::block,
          concat ({ frame ({ subMessage ("CTRL", { 1, 1, 0 }), subMessage ("CTRL", { 2, 2, 0 }) }, 3), zeros (2),
                    frame ({ subMessage ("CTRL", { 9, 9, 0 }) }) }),
          0, { "CTRL 1=1", "CTRL 2=2", "CTRL 9=9" } },
        { "a frame cut by the end of the block yields nothing", Level::block, firstBytes (ctrl73Frame, 26), 0, {} },
        { "nor does one cut inside a name", Level::block,
          firstBytes (frame ({ subMessage ("AHWL", namePayload ("Kolvar-001", { 1 })) }), 30), 0, {} },
        { "the rest of a frame cut before the block is stepped over", Level::block,
          concat ({ lastBytes (ctrl73Frame, 11), frame ({ subMessage ("CTRL", { 5, 5, 0 }) }) }), 0, { "CTRL 5=5" } },
        { "a header announcing more than 1024 bytes starts no frame", Level::block,
          concat ({ frame ({ subMessage ("XYZW", zeros (993)), ctrl73 }), ctrl73Frame }), 0, { "CTRL 7=3" } },
        { "a sub-message ending 1024 bytes from its frame's start is decoded", Level::block,
          frame ({ subMessage ("XYZW", zeros (989)), ctrl73 }), 0, { "CTRL 7=3" } },
        { "a block longer than 1024 bytes is walked to its end", Level::block,
          concat ({ zeros (1024), ctrl73Frame }), 0, { "CTRL 7=3" } },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rule);

        // A block case is judged only by the commands it yields.
        if (c.level == Level::block)
        {
            EXPECT_EQ (parseBlock (c.bytes), c.commands);
            continue;
        }

        auto buffer = c.bytes;
        // The case bytes are padded with zeros to 1024, so the parser works within a buffer longer
        // than the sub-message itself.
        buffer.resize (1024, 0);
        CommandBatch commands;
        // Consumed is compared as returned, whatever the length field says. The case with a length
        // field of 40 still expects 13.
        EXPECT_EQ (parseSubMessage (buffer.data(), buffer.size(), commands), c.consumed);
        EXPECT_EQ (describeCommands (commands), c.commands);
    }
}

TEST (FrameParser, EveryIncomingTagBecomesItsCommand)
{
    const auto block =
        frame ({ subMessage ("REGX", namePayload ("unit-1", { 0x01, 0x02 })),
                 subMessage ("PLUG", namePayload ("instance", { 0x61, 0x1E })), subMessage ("CTRL", { 22, 0x40, 0x9C }),
                 subMessage ("AHWL", namePayload ("Kolvar-001", { 0xFF })),
                 subMessage ("HATG", namePayload ("Kolvar-002", { 0x02 })),
                 subMessage ("CTHL", namePayload ("Kolvar-003", { 1 })) });

    // Numbers are sent as little-endian byte pairs: 0x01, 0x02 give 0x0201 = 513; 0x61, 0x1E give
    // 0x1E61 = 7777; 0x40, 0x9C give 0x9C40 = 40000.
    const Lines expected { "REGX 'unit-1' 513",     "PLUG 'instance' 7777", "CTRL 22=40000",
                           "AHWL 'Kolvar-001' 255", "HATG 'Kolvar-002' 1",  "CTHL 'Kolvar-003' 1" };
    EXPECT_EQ (parseBlock (block), expected) << "a removal keeps 0xFF; any non-zero claim flag is success";
}

TEST (FrameParser, FramesOfOneReadYieldTheirCommandsInOrder)
{
    // A PING frame yields no command, but it must not keep the frame after it from decoding.
    const auto ping = frame ({ subMessage ("PING", {}) });
    EXPECT_EQ (parseBlock (concat ({ ping, ctrl73Frame })), Lines { "CTRL 7=3" });

    const auto first = frame ({ subMessage ("AHWL", namePayload ("Kolvar-001", { 1 })) });
    const auto second = frame ({ subMessage ("AHWL", namePayload ("Kolvar-002", { 0 })) });
    EXPECT_EQ (parseBlock (concat ({ first, second })), (Lines { "AHWL 'Kolvar-001' 1", "AHWL 'Kolvar-002' 0" }));
}
