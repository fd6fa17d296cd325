#pragma once

#include "hub/ICommand.h"

#include <string>
#include <utility>

/** The six commands decoded from the hub's sub-messages. They are plain data: each one
    carries the fields of its sub-message and reports its fixed type code. */

/** Gives a command its type code, as a constant and through getType(). */
template <CommandType commandType>
struct TypedCommand : public ICommand
{
    static constexpr CommandType type = commandType;
    uint8_t getType() const override { return static_cast<uint8_t> (type); }
};

/** "REGX": a hardware unit registered with the hub. */
struct HardwareRegistrationCommand : public TypedCommand<CommandType::HardwareRegistration>
{
    HardwareRegistrationCommand (std::string nameToUse, uint16_t idToUse)
        : name (std::move (nameToUse)),
          id (idToUse)
    {
    }

    std::string name;
    uint16_t id;
};

/** "PLUG": the hub acknowledges a registration by echoing its name and client id. */
struct PluginRegistrationCommand : public TypedCommand<CommandType::PluginRegistration>
{
    PluginRegistrationCommand (std::string nameToUse, uint16_t clientIdToUse)
        : name (std::move (nameToUse)),
          clientId (clientIdToUse)
    {
    }

    std::string name;
    uint16_t clientId;
};

/** "CTRL": a control moved on the unit, or the unit's meter reading (control 22). */
struct ControlChangedCommand : public TypedCommand<CommandType::ControlChanged>
{
    ControlChangedCommand (uint8_t controlIdToUse, uint16_t valueToUse)
        : controlId (controlIdToUse),
          value (valueToUse)
    {
    }

    uint8_t controlId;
    uint16_t value;
};

/** "AHWL": one entry of the hub's hardware list; state 1 available, 0 claimed, 0xFF removed. */
struct AvailableHardwareCommand : public TypedCommand<CommandType::AvailableHardware>
{
    AvailableHardwareCommand (std::string nameToUse, uint8_t stateToUse)
        : name (std::move (nameToUse)),
          state (stateToUse)
    {
    }

    std::string name;
    uint8_t state;
};

/** "HATG": the result of a claim; success means this instance now holds the unit. */
struct HardwareTargetCommand : public TypedCommand<CommandType::HardwareTarget>
{
    HardwareTargetCommand (std::string nameToUse, bool successToUse)
        : name (std::move (nameToUse)),
          success (successToUse)
    {
    }

    std::string name;
    bool success;
};

/** "CTHL": the held unit was lost; reclaimed 1 when another client took it, 0 when it went away. */
struct ConnectionToHardwareLostCommand : public TypedCommand<CommandType::ConnectionToHardwareLost>
{
    ConnectionToHardwareLostCommand (std::string nameToUse, uint8_t reclaimedToUse)
        : name (std::move (nameToUse)),
          reclaimed (reclaimedToUse)
    {
    }

    std::string name;
    uint8_t reclaimed;
};
