/*
 * Renders decoded hub commands as short text lines, so tests can compare batches as strings. Each
 * known command type is cast to its concrete class and printed as its tag plus its key fields. A
 * batch becomes one line per command, in order.
 */
#include "CommandText.h"

#include "hub/Commands.h"

namespace
{
// Formats a tag, a quoted name and a number. For example, AHWL, unit and 0 give AHWL 'unit' 0.
std::string named (const char* tag, const std::string& name, int trailing)
{
    return std::string (tag) + " '" + name + "' " + std::to_string (trailing);
}
} // namespace

std::string describeCommand (const ICommand& command)
{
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
        case CommandType::ControlChanged:
        {
            const auto& c = static_cast<const ControlChangedCommand&> (command);
            return "CTRL " + std::to_string (c.controlId) + "=" + std::to_string (c.value);
        }
        case CommandType::AvailableHardware:
        {
            const auto& c = static_cast<const AvailableHardwareCommand&> (command);
            return named ("AHWL", c.name, c.state);
        }
        case CommandType::HardwareTarget:
        {
            const auto& c = static_cast<const HardwareTargetCommand&> (command);
            // The success flag prints as 1 or 0, so it reads like the other trailing numbers.
            return named ("HATG", c.name, c.success ? 1 : 0);
        }
        case CommandType::ConnectionToHardwareLost:
        {
            const auto& c = static_cast<const ConnectionToHardwareLostCommand&> (command);
            return named ("CTHL", c.name, c.reclaimed);
        }
    }

    // A type outside the switch prints as its raw number, so an unexpected command still shows up
    // in a failing comparison.
    return "type " + std::to_string (command.getType());
}

std::vector<std::string> describeCommands (const CommandBatch& commands)
{
    std::vector<std::string> lines;

    for (const auto& command : commands)
        lines.push_back (describeCommand (*command));

    return lines;
}
