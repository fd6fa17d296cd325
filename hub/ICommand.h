#pragma once

#include <cstdint>
#include <memory>
#include <vector>

/** Type codes of the commands decoded from the hub's sub-messages. */
enum class CommandType : uint8_t
{
    HardwareRegistration = 0,
    PluginRegistration = 1,
    ControlChanged = 2,
    AvailableHardware = 4,
    HardwareTarget = 5,
    ConnectionToHardwareLost = 6
};

/** A message received from the hub. Concrete commands are plain structs. */
class ICommand
{
public:
    virtual ~ICommand() = default;
    virtual uint8_t getType() const = 0;
};

using CommandBatch = std::vector<std::shared_ptr<ICommand>>;
