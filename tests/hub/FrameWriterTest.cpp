/*
 * Checks the frame writer byte by byte and by round trip. Each write function fills a caller's
 * buffer and returns the frame size, or 0 when it refuses. The tests read the 18-byte frame
 * header, which holds the little-endian body length at offsets 3 and 4 and the sub-message count
 * at offset 5. They then feed written frames back through parseFrames to see the same commands
 * come out.
 */
#include "CommandText.h"
#include "HubTestFrames.h"

#include "hub/FrameParser.h"
#include "hub/FrameWriter.h"

#include <gtest/gtest.h>

#include <array>

using namespace HubTestFrames;

namespace
{
using Buffer = std::array<uint8_t, 1024>;

// Copies the first size bytes of the buffer, so a returned size that is too short or too long
// shows up as a mismatch.
Bytes written (const Buffer& buffer, uint16_t size) { return Bytes (buffer.begin(), buffer.begin() + size); }

// This name has 32 characters, which with the 28 fixed bytes of a registration gives the 60 bytes
// checked below.
const std::string instanceName = "0f8fad5bd9cb469fa16570867728950e";
} // namespace

TEST (FrameWriter, ControlChangeAndPingAreTheDocumentedBytes)
{
    Buffer buffer;
    // Filling with 0xAA first means any byte the writer skipped would differ from the zeros
    // expected.
    buffer.fill (0xAA);

    EXPECT_EQ (written (buffer, writeControlChange (buffer.data(), 7, 3)),
               fromHex ("23 3D 01 0A 00 01 00 00 00 00 00 00 00 00 00 00 00 00 0A 00 43 54 52 4C 01 07 03 00"));

    buffer.fill (0xAA);
    EXPECT_EQ (written (buffer, writePing (buffer.data())),
               fromHex ("23 3D 01 07 00 01 00 00 00 00 00 00 00 00 00 00 00 00 07 00 50 49 4E 47 01"));
}

TEST (FrameWriter, RegistrationOfTheInstanceNameIsSixtyBytes)
{
    Buffer buffer;
    buffer.fill (0xAA);
    ASSERT_EQ (writePluginRegistration (buffer.data(), 7777, instanceName.c_str()), 60);

    // The frame is 18 header bytes, 8 bytes before the name, the 32-byte name, and the client id
    // 7777 (0x1E61) low byte first, 60 bytes in all.
    const auto expected = concat ({ fromHex ("23 3D 01 2A 00 01"), zeros (12), fromHex ("2A 00 50 4C 55 47 01 20"),
                                    Bytes (instanceName.begin(), instanceName.end()), fromHex ("61 1E") });
    EXPECT_EQ (written (buffer, 60), expected);
}

TEST (FrameWriter, NamedFramesAreRefusedWhenTheNameDoesNotFit)
{
    struct Case
    {
        bool registration;
        size_t nameLength;
        uint16_t expectedSize;
    };

    // A registration costs 28 bytes plus the name and a claim costs 27. Both reach 70 bytes at
    // their longest accepted name (42 and 43 characters), and one character more is refused with
    // size 0.
    const Case cases[] = { { true, 42, 70 }, { true, 43, 0 }, { false, 10, 37 }, { false, 43, 70 }, { false, 44, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.registration ? "PLUG name of " : "HATG name of ") + std::to_string (c.nameLength));
        Buffer buffer;
        buffer.fill (0xAA);
        const auto name = repeatedName ('k', c.nameLength);
        const auto size = c.registration ? writePluginRegistration (buffer.data(), 1, name.c_str())
                                         : writeHardwareTarget (buffer.data(), name.c_str());

        ASSERT_EQ (size, c.expectedSize);

        if (size > 0)
        {
            // Both lengths count everything after the header, so with a single sub-message they
            // are equal.
            EXPECT_EQ (buffer[3] | (buffer[4] << 8), size - 18);
            EXPECT_EQ (buffer[18] | (buffer[19] << 8), size - 18);

            if (!c.registration)
            {
                EXPECT_EQ (buffer[size - 1], 0) << "a claim carries flag 0";
            }
        }
    }
}

TEST (FrameWriter, ControlDumpIsOneFrameInAscendingIdOrder)
{
    ControlValues values;

    for (int id = 21; id >= 0; --id)
        values[uint8_t (id)] = int16_t (id * 3);

    values[21] = 255;

    Buffer buffer;
    // 22 sub-messages of 10 bytes follow the 18-byte header: 18 + 220 = 238.
    ASSERT_EQ (writeControlDump (buffer.data(), values), 238);
    EXPECT_EQ (buffer[3] | (buffer[4] << 8), 220);
    EXPECT_EQ (buffer[5], 22);

    for (int i = 0; i < 22; ++i)
    {
        const auto* subMessage = buffer.data() + 18 + 10 * i;
        EXPECT_EQ (Bytes (subMessage, subMessage + 7), fromHex ("0A 00 43 54 52 4C 01"));
        EXPECT_EQ (subMessage[7], i) << "ids run 0, 1, … 21";
        // Control 21 shows 255, since the assignment after the loop replaced the 63 set inside it.
        EXPECT_EQ (subMessage[8] | (subMessage[9] << 8), i == 21 ? 255 : i * 3);
    }

    EXPECT_EQ (writeControlDump (buffer.data(), {}), 0) << "an empty map is not sent";
}

TEST (FrameWriter, ControlChangesLeaveRoomToSpareInTheCapacity)
{
    struct Case
    {
        uint8_t count;
        uint16_t capacity;
        uint16_t expectedSize;
    };

    // Each sub-message must start 28 bytes before the end of the capacity, and the frame may
    // take half of it at most.
    const Case cases[] = { { 0, 1024, 0 }, { 1, 1024, 28 }, { 23, 1024, 248 }, { 49, 1024, 508 }, { 50, 1024, 0 },
                           { 3, 100, 48 }, { 4, 100, 0 },   { 1, 56, 28 },     { 1, 55, 0 } };

    // For capacity 1024 the frame may be 512 bytes, so 49 controls fit in 18 + 490 = 508 and 50
    // would need 518. For capacity 56 one control takes 28, exactly half; for 55 it is refused.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.count) + " controls in " + std::to_string (c.capacity) + " bytes");
        std::array<uint8_t, 64> ids {};
        std::array<uint16_t, 64> values {};
        Buffer buffer;
        EXPECT_EQ (writeControlChanges (buffer.data(), ids.data(), values.data(), c.count, c.capacity), c.expectedSize);
    }
}

TEST (FrameWriter, WrittenFramesDecodeToWhatWasWritten)
{
    Buffer buffer;
    Bytes block;
    const auto append = [&] (uint16_t size)
    {
        block.insert (block.end(), buffer.begin(), buffer.begin() + size);
    };

    append (writePluginRegistration (buffer.data(), 7777, instanceName.c_str()));
    append (writePing (buffer.data()));
    append (writeHardwareTarget (buffer.data(), "Kolvar-001"));
    append (writeControlChange (buffer.data(), 21, 0xFFFF));
    append (writeControlDump (buffer.data(), { { 3, 1 }, { 19, 2 } }));

    CommandBatch commands;
    // The ping adds no command and the two-control dump adds two, so the five writes yield five
    // commands.
    parseFrames (block.data(), uint16_t (block.size()), commands);

    // A written claim carries flag 0, and 0xFFFF reads back as 65535.
    const std::vector<std::string> expected { "PLUG '" + instanceName + "' 7777", "HATG 'Kolvar-001' 0",
                                              "CTRL 21=65535", "CTRL 3=1", "CTRL 19=2" };
    EXPECT_EQ (describeCommands (commands), expected);
}
