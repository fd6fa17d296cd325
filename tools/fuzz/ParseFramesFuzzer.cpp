// libFuzzer target for parseFrames: every input is the bytes of one read from the hub.
//
// Besides staying inside its buffers (the sanitisers watch that), the decoder must give:
// - names of at most 64 bytes with no zero byte in them;
// - the same commands as for the same read followed by zero bytes up to 1024, the buffer a
//   read lands in, and as for the first 1024 bytes alone when the input is longer.
// A broken rule aborts, which libFuzzer and the corpus replay report as a failure.

#include "hub/Commands.h"
#include "hub/FrameParser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const std::string* getName (const ICommand& command)
{
    switch (static_cast<CommandType> (command.getType()))
    {
        case CommandType::HardwareRegistration:
            return &static_cast<const HardwareRegistrationCommand&> (command).name;
        case CommandType::PluginRegistration:
            return &static_cast<const PluginRegistrationCommand&> (command).name;
        case CommandType::AvailableHardware:
            return &static_cast<const AvailableHardwareCommand&> (command).name;
        case CommandType::HardwareTarget:
            return &static_cast<const HardwareTargetCommand&> (command).name;
        case CommandType::ConnectionToHardwareLost:
            return &static_cast<const ConnectionToHardwareLostCommand&> (command).name;
        case CommandType::ControlChanged:
            return nullptr;
    }

    return nullptr;
}

/** The command's fields after its name, as one number. */
long getValue (const ICommand& command)
{
    switch (static_cast<CommandType> (command.getType()))
    {
        case CommandType::HardwareRegistration:
            return static_cast<const HardwareRegistrationCommand&> (command).id;
        case CommandType::PluginRegistration:
            return static_cast<const PluginRegistrationCommand&> (command).clientId;
        case CommandType::AvailableHardware:
            return static_cast<const AvailableHardwareCommand&> (command).state;
        case CommandType::HardwareTarget:
            return static_cast<const HardwareTargetCommand&> (command).success ? 1 : 0;
        case CommandType::ConnectionToHardwareLost:
            return static_cast<const ConnectionToHardwareLostCommand&> (command).reclaimed;
        case CommandType::ControlChanged:
        {
            const auto& control = static_cast<const ControlChangedCommand&> (command);
            return control.controlId * 65536L + control.value;
        }
    }

    return -1;
}

void check (bool condition, const char* rule)
{
    if (!condition)
    {
        std::fprintf (stderr, "parseFrames broke a rule: %s\n", rule);
        std::abort();
    }
}

bool isSame (const ICommand& a, const ICommand& b)
{
    const auto* nameA = getName (a);
    const auto* nameB = getName (b);
    return a.getType() == b.getType() && getValue (a) == getValue (b) &&
           (nameA == nullptr ? nameB == nullptr : nameB != nullptr && *nameA == *nameB);
}

CommandBatch parse (const std::vector<uint8_t>& block)
{
    CommandBatch commands;
    parseFrames (block.data(), static_cast<uint16_t> (std::min<size_t> (block.size(), 65535)), commands);
    return commands;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 65535)
        return 0;

    // An exactly sized copy, so that the sanitiser sees any read past the end of the input.
    const std::vector<uint8_t> read (data, data + size);
    const auto commands = parse (read);

    for (const auto& command : commands)
    {
        const auto* name = getName (*command);
        check (name == nullptr || (name->size() <= 64 && name->find ('\0') == std::string::npos),
               "names are at most 64 bytes, without zero bytes");
    }

    auto buffer = read;
    buffer.resize (1024, 0);
    const auto fromBuffer = parse (buffer);

    check (fromBuffer.size() == commands.size() &&
               std::equal (commands.begin(), commands.end(), fromBuffer.begin(),
                           [] (const auto& a, const auto& b) { return isSame (*a, *b); }),
           "a read decodes as its bytes followed by zeros up to 1024, or as its first 1024 bytes");
    return 0;
}
