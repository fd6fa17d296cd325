// libFuzzer target for the decoder of the hub's byte stream. Every input is used twice:
//
// - as the bytes the hub sent, fed to parseFrames whole and to a FrameReassembler whole, a byte
//   at a time and in pieces whose sizes the input chooses: all must stay inside their buffers
//   (the sanitisers watch that), give names of at most 64 bytes with no zero byte in them, and
//   give the same commands however the stream was cut;
// - as a recipe for a session of well-formed frames with garbage between them: fed whole, in
//   1-byte pieces and in pieces of the sizes the input chooses, the stream must give exactly
//   the commands the recipe put in it.
//
// A broken rule aborts, which libFuzzer and the corpus replay report as a failure.

#include "FuzzTarget.h"
#include "hub/Commands.h"
#include "hub/FrameParser.h"
#include "hub/FrameReassembler.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

void check (bool condition, const char* rule)
{
    if (!condition)
    {
        std::fprintf (stderr, "the frame decoder broke a rule: %s\n", rule);
        std::abort();
    }
}

/** One line per command, to compare batches. */
std::string describe (const ICommand& command)
{
    const auto named = [] (const char* tag, const std::string& name, long value)
    {
        return std::string (tag) + " '" + name + "' " + std::to_string (value);
    };

    switch (static_cast<CommandType> (command.getType()))
    {
        case CommandType::HardwareRegistration:
        {
            const auto& c = static_cast<const HardwareRegistrationCommand&> (command);
            return named ("REGX", c.name, c.id);
        }
        case CommandType::PluginRegistration:
        {
            const auto& c = static_cast<const PluginRegistrationCommand&> (command);
            return named ("PLUG", c.name, c.clientId);
        }
        case CommandType::AvailableHardware:
        {
            const auto& c = static_cast<const AvailableHardwareCommand&> (command);
            return named ("AHWL", c.name, c.state);
        }
        case CommandType::HardwareTarget:
        {
            const auto& c = static_cast<const HardwareTargetCommand&> (command);
            return named ("HATG", c.name, c.success ? 1 : 0);
        }
        case CommandType::ConnectionToHardwareLost:
        {
            const auto& c = static_cast<const ConnectionToHardwareLostCommand&> (command);
            return named ("CTHL", c.name, c.reclaimed);
        }
        case CommandType::ControlChanged:
        {
            const auto& c = static_cast<const ControlChangedCommand&> (command);
            return "CTRL " + std::to_string (c.controlId) + "=" + std::to_string (c.value);
        }
    }

    return "unknown";
}

std::vector<std::string> describe (const CommandBatch& commands)
{
    std::vector<std::string> lines;

    for (const auto& command : commands)
        lines.push_back (describe (*command));

    return lines;
}

/** Reads the input a byte at a time, as zeros once it is used up. */
class Input
{
public:
    Input (const uint8_t* dataToUse, size_t sizeToUse)
        : data (dataToUse),
          size (sizeToUse)
    {
    }

    bool isExhausted() const { return position >= size; }
    uint8_t next() { return position < size ? data[position++] : 0; }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

/** Feeds the stream in pieces of 1 to 1024 bytes whose sizes the input chooses. */
std::vector<std::string> feedInPieces (const Bytes& stream, Input sizes)
{
    FrameReassembler reassembler;
    CommandBatch commands;

    for (size_t position = 0; position < stream.size();)
    {
        const auto piece = std::min (stream.size() - position, size_t (1 + sizes.next() * 4));
        reassembler.feed (stream.data() + position, piece, commands);
        position += piece;
    }

    return describe (commands);
}

std::vector<std::string> feedWhole (const Bytes& stream)
{
    FrameReassembler reassembler;
    CommandBatch commands;
    reassembler.feed (stream.data(), stream.size(), commands);
    return describe (commands);
}

std::vector<std::string> feedBytewise (const Bytes& stream)
{
    FrameReassembler reassembler;
    CommandBatch commands;

    for (const auto byte : stream)
        reassembler.feed (&byte, 1, commands);

    return describe (commands);
}

void checkNames (const CommandBatch& commands)
{
    for (const auto& line : describe (commands))
    {
        const auto open = line.find ('\'');
        const auto close = line.rfind ('\'');
        check (open == std::string::npos || (close - open - 1 <= 64), "names are at most 64 bytes");
        check (line.find ('\0') == std::string::npos, "names hold no zero byte");
    }
}

//==============================================================================
/** A session of well-formed frames, with garbage between them, built from a recipe. */
class Session
{
public:
    explicit Session (Input recipe)
    {
        for (int i = 0; i < 64 && !recipe.isExhausted(); ++i)
            addStep (recipe);
    }

    Bytes stream;
    std::vector<std::string> commands;

private:
    void addStep (Input& recipe)
    {
        const auto kind = recipe.next() % 8;

        if (kind == 0)
            addNamed ("PLUG", recipe, 2);
        else if (kind == 1)
            addNamed ("AHWL", recipe, 1);
        else if (kind == 2)
            addNamed ("HATG", recipe, 1);
        else if (kind == 3)
            addNamed ("CTHL", recipe, 1);
        else if (kind == 4)
            addNamed ("REGX", recipe, 2);
        else if (kind == 5)
            addFrame ({ subMessage ("PING", {}) });
        else if (kind == 6)
            addControls (recipe);
        else
            addGarbage (recipe);
    }

    void addNamed (const char* tag, Input& recipe, int trailingSize)
    {
        std::string name (recipe.next() % 65, ' ');

        for (auto& character : name)
            character = char ('a' + recipe.next() % 26);

        Bytes payload { uint8_t (name.size()) };
        payload.insert (payload.end(), name.begin(), name.end());
        long value = 0;

        for (int i = 0; i < trailingSize; ++i)
        {
            payload.push_back (recipe.next());
            value |= long (payload.back()) << (8 * i);
        }

        if (std::string (tag) == "HATG")
            value = value != 0 ? 1 : 0;

        addFrame ({ subMessage (tag, payload) });
        commands.push_back (std::string (tag) + " '" + name + "' " + std::to_string (value));
    }

    void addControls (Input& recipe)
    {
        std::vector<Bytes> controls (1 + recipe.next() % 23);

        for (auto& control : controls)
        {
            const auto id = recipe.next();
            const auto value = uint16_t (recipe.next() | (recipe.next() << 8));
            control = subMessage ("CTRL", { id, uint8_t (value & 0xFF), uint8_t (value >> 8) });
            commands.push_back ("CTRL " + std::to_string (id) + "=" + std::to_string (value));
        }

        addFrame (controls);
    }

    /** Bytes none of which is the magic's first, so that no frame can seem to start in them. */
    void addGarbage (Input& recipe)
    {
        for (int i = 1 + recipe.next() % 16; i > 0; --i)
        {
            const auto byte = recipe.next();
            stream.push_back (byte == 0x23 ? 0 : byte);
        }
    }

    static Bytes subMessage (const char* tag, const Bytes& payload)
    {
        const auto length = 7 + payload.size();
        Bytes bytes { uint8_t (length & 0xFF),
                      uint8_t (length >> 8),
                      uint8_t (tag[0]),
                      uint8_t (tag[1]),
                      uint8_t (tag[2]),
                      uint8_t (tag[3]),
                      1 };
        bytes.insert (bytes.end(), payload.begin(), payload.end());
        return bytes;
    }

    void addFrame (const std::vector<Bytes>& subMessages)
    {
        Bytes body;

        for (const auto& subMessage : subMessages)
            body.insert (body.end(), subMessage.begin(), subMessage.end());

        const Bytes header {
            0x23, 0x3D, 1, uint8_t (body.size() & 0xFF), uint8_t (body.size() >> 8), uint8_t (subMessages.size())
        };
        stream.insert (stream.end(), header.begin(), header.end());
        stream.insert (stream.end(), 12, 0);
        stream.insert (stream.end(), body.begin(), body.end());
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 65535)
        return 0;

    // An exactly sized copy, so that the sanitiser sees any read past the end of the input.
    const Bytes received (data, data + size);
    CommandBatch whole;
    parseFrames (received.data(), static_cast<uint16_t> (received.size()), whole);
    checkNames (whole);
    check (describe (whole) == feedWhole (received), "a block decodes as the same stream fed whole");

    const auto fedWhole = feedWhole (received);
    check (feedBytewise (received) == fedWhole, "a stream fed a byte at a time decodes as fed whole");
    check (feedInPieces (received, Input (data, size)) == fedWhole, "a stream fed in pieces decodes as fed whole");

    const Session session (Input (data, size));
    check (feedWhole (session.stream) == session.commands, "a session fed whole decodes");
    check (feedBytewise (session.stream) == session.commands, "a session fed a byte at a time decodes");
    check (feedInPieces (session.stream, Input (data, size)) == session.commands, "a session fed in pieces decodes");
    return 0;
}
