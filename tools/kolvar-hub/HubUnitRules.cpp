/*
 * Keeps the unit list and applies every rule that changes it, reading the HubClientList it shares
 * with the server. Client messages arrive through handleMessage, hardware actions through the
 * public methods and ended connections through clientGone. Each path updates the unit's holder id
 * and the client's info.heldUnit as a pair, then tells clients with HubFrameBuilder frames. The
 * one exception is a unit kept for a gone client, which keeps its holder id while no client names
 * it. Units are found by name with a linear search.
 */
#include "HubUnitRules.h"

#include "HubFrameBuilder.h"
#include "MeterModel.h"

#include <algorithm>

HubUnitRules::HubUnitRules (const HubOptions& options, HubClientList& clientsToUse)
    : keepUnitsOfGoneClients (options.keepUnitsOfGoneClients),
      clients (clientsToUse)
{
    for (const auto& name : options.unitNames)
        units.push_back (HubUnit::makeNew (name));
}

void HubUnitRules::handleMessage (HubClientConnection& from, const HubFrameReader::Message& message)
{
    // Invalid messages and tags other than the three below are dropped without a reply.
    if (!message.valid)
        return;

    if (message.tag == HubProtocol::Tags::pluginRegistration)
        registerClient (from, message);
    else if (message.tag == HubProtocol::Tags::hardwareTarget)
        claimUnit (from, message.name);
    else if (message.tag == HubProtocol::Tags::controlChange)
        setControl (from, message);
}

void HubUnitRules::clientGone (HubClientConnection& client, Clock::time_point now)
{
    auto* unit = find (client.info.heldUnit);

    // A zero or negative keep time, a unit that is not found, or a unit now held by someone else
    // falls back to an immediate release.
    if (keepUnitsOfGoneClients.count() <= 0 || unit == nullptr || unit->holder != client.info.id)
    {
        releaseUnitOf (client);
        return;
    }

    // Still listed as claimed, and taken from the gone client only by another's claim, until then.
    client.info.heldUnit.clear();
    // The holder id stays set, so the unit is still listed as claimed; freeKeptUnits frees it once
    // this time has passed.
    unit->keptUntil = now + keepUnitsOfGoneClients;
}

std::optional<HubUnitRules::Clock::time_point> HubUnitRules::freeKeptUnits (Clock::time_point now)
{
    std::optional<Clock::time_point> next;

    for (auto& unit : units)
    {
        // Client ids are never used twice: a holder that is not listed has gone.
        if (unit.holder == 0 || clients.find (unit.holder) != nullptr)
            continue;

        // Example: units kept until t+2 s and t+5 s, called at t+3 s: the first is freed and t+5 s
        // is returned for the next call.
        if (unit.keptUntil > now)
        {
            next = next ? std::min (*next, unit.keptUntil) : unit.keptUntil;
            continue;
        }

        unit.holder = 0;
        // Announced to every registered client, since the old holder has no connection left.
        announce (unit.name, HubProtocol::unitAvailable);
    }

    return next;
}

void HubUnitRules::releaseUnitOf (HubClientConnection& client)
{
    auto* unit = find (client.info.heldUnit);
    // Cleared even when the unit is not this client's, so heldUnit never names a unit it does not
    // hold.
    client.info.heldUnit.clear();

    if (unit == nullptr || unit->holder != client.info.id)
        return;

    unit->holder = 0;
    // The releasing client is left out; everyone else learns that the unit is free.
    announce (unit->name, HubProtocol::unitAvailable, client.info.id);
}

void HubUnitRules::releaseAllUnits()
{
    // Sends nothing, because no client is left to tell.
    for (auto& unit : units)
        unit.holder = 0;
}

//==============================================================================
bool HubUnitRules::moveControl (const std::string& unitName, int controlId, uint16_t value)
{
    auto* unit = find (unitName);

    if (unit == nullptr || controlId < 0 || controlId >= HubProtocol::numControls)
        return false;

    unit->controls[static_cast<size_t> (controlId)] = value;

    // Only a connected holder gets the value; a free unit or one kept for a gone client just
    // stores it.
    if (auto* holder = clients.find (unit->holder))
    {
        HubFrameBuilder frame;
        holder->send (frame.addControl (static_cast<uint8_t> (controlId), value));
    }

    return true;
}

bool HubUnitRules::disconnectUnit (const std::string& unitName)
{
    auto* unit = find (unitName);

    if (unit == nullptr || !unit->connected)
        return false;

    unit->connected = false;
    const auto holderId = unit->holder;
    // Must run while unit->holder is still set, because it finds the holder through that id.
    takeUnitFromHolder (*unit, HubProtocol::unitWentAway);

    // The holder keeps the unit selected, to claim it again once it is back.
    unit->holder = 0;
    // The former holder already got "CTHL", so it is left out of the "AHWL"; for a free unit
    // holderId is 0.
    announce (unitName, HubProtocol::unitRemoved, holderId);
    return true;
}

bool HubUnitRules::reconnectUnit (const std::string& unitName)
{
    auto* unit = find (unitName);

    if (unit == nullptr || unit->connected)
        return false;

    unit->connected = true;
    announce (unitName, HubProtocol::unitAvailable);
    return true;
}

bool HubUnitRules::removeUnit (const std::string& unitName)
{
    auto* unit = find (unitName);

    if (unit == nullptr)
        return false;

    // Done before erase, which invalidates the unit reference; here everyone, including the former
    // holder, gets the "AHWL".
    takeUnitFromHolder (*unit, HubProtocol::unitWentAway);
    // The index is taken from the pointer's position in units.
    units.erase (units.begin() + (unit - units.data()));
    announce (unitName, HubProtocol::unitRemoved);
    return true;
}

bool HubUnitRules::addUnit (const std::string& unitName)
{
    // Names are capped at the length the hub itself accepts, and duplicates are refused.
    if (unitName.empty() || unitName.size() > HubProtocol::maxReceivedNameLength || find (unitName) != nullptr)
        return false;

    units.push_back (HubUnit::makeNew (unitName));
    announce (unitName, HubProtocol::unitAvailable);
    return true;
}

void HubUnitRules::sendMeterReadings (double seconds)
{
    for (auto& unit : units)
    {
        // Readings are computed only for held units with a connected holder, so a free unit's
        // meterReading keeps its last value.
        if (auto* holder = clients.find (unit.holder))
        {
            unit.meterReading = computeMeterReading (unit.controls, seconds);
            HubFrameBuilder frame;
            holder->send (frame.addControl (HubProtocol::meterControlId, unit.meterReading), false);
        }
    }
}

//==============================================================================
std::vector<HubUnit> HubUnitRules::getUnits() const
{
    std::vector<HubUnit> copies;

    for (const auto& unit : units)
        copies.push_back (copyUnit (unit));

    return copies;
}

std::optional<HubUnit> HubUnitRules::findUnit (const std::string& name) const
{
    const auto found =
        std::find_if (units.begin(), units.end(), [&] (const HubUnit& unit) { return unit.name == name; });

    if (found == units.end())
        return std::nullopt;

    return copyUnit (*found);
}

//==============================================================================
void HubUnitRules::registerClient (HubClientConnection& client, const HubFrameReader::Message& message)
{
    // A second registration on the same connection overwrites the name and id, and it is echoed
    // and listed again.
    client.info.name = message.name;
    client.info.clientId = message.id;
    client.info.registered = true;

    HubFrameBuilder echo;
    client.send (echo.addPluginRegistration (message.name, message.id));
    sendUnitList (client);
}

void HubUnitRules::claimUnit (HubClientConnection& client, const std::string& unitName)
{
    auto* unit = find (unitName);
    HubFrameBuilder result;

    // Refusals change nothing, not even the client's current unit.
    if (!client.info.registered || unit == nullptr || !unit->connected)
    {
        client.send (result.addHardwareTarget (unitName, false));
        return;
    }

    // A repeat claim by the current holder is granted without announcing anything.
    if (unit->holder == client.info.id)
    {
        client.send (result.addHardwareTarget (unitName, true));
        return;
    }

    // The client's previous unit is freed and announced first, then the unit is taken from its
    // current holder with the reclaimed reason.
    releaseUnitOf (client);
    takeUnitFromHolder (*unit, HubProtocol::unitReclaimed);

    unit->holder = client.info.id;
    client.info.heldUnit = unitName;
    client.send (result.addHardwareTarget (unitName, true));
    announce (unitName, HubProtocol::unitClaimed, client.info.id);
}

void HubUnitRules::setControl (HubClientConnection& client, const HubFrameReader::Message& message)
{
    auto* unit = find (client.info.heldUnit);

    // The value travels in message.id; a message from a client that holds no unit or an
    // out-of-range control is ignored.
    if (unit != nullptr && unit->holder == client.info.id && message.control < HubProtocol::numControls)
        unit->controls[message.control] = message.id;
}

void HubUnitRules::sendUnitList (HubClientConnection& client)
{
    HubFrameBuilder frame;

    for (const auto& unit : units)
    {
        if (!unit.connected)
            continue;

        // Starts a new frame when the next entry would exceed maxFrameSize, so a long list spans
        // several frames.
        if (frame.getSize() + HubFrameBuilder::getListEntrySize (unit.name) > HubProtocol::maxFrameSize)
        {
            client.send (frame);
            frame = HubFrameBuilder();
        }

        frame.addAvailableHardware (unit.name,
                                    unit.holder == 0 ? HubProtocol::unitAvailable : HubProtocol::unitClaimed);
    }

    // When no unit is plugged in, nothing at all is sent.
    if (frame.getNumSubMessages() > 0)
        client.send (frame);
}

void HubUnitRules::takeUnitFromHolder (const HubUnit& unit, uint8_t reason)
{
    if (auto* holder = clients.find (unit.holder))
    {
        HubFrameBuilder lost;
        holder->send (lost.addConnectionLost (unit.name, reason));
        // Leaves unit.holder set; each caller either clears it or gives the unit to the new
        // holder.
        holder->info.heldUnit.clear();
    }
}

void HubUnitRules::announce (const std::string& unitName, uint8_t state, int exceptClient)
{
    for (const auto& connection : clients)
    {
        // The default exceptClient of 0 is the id that marks a free unit.
        if (connection->info.registered && connection->info.id != exceptClient)
        {
            HubFrameBuilder frame;
            connection->send (frame.addAvailableHardware (unitName, state));
        }
    }
}

HubUnit* HubUnitRules::find (const std::string& name)
{
    const auto found =
        std::find_if (units.begin(), units.end(), [&] (const HubUnit& unit) { return unit.name == name; });
    // The pointer stays valid only until units is next added to or erased from.
    return found == units.end() ? nullptr : &*found;
}

HubUnit HubUnitRules::copyUnit (const HubUnit& unit) const
{
    auto copy = unit;
    const auto* holder = clients.find (unit.holder);
    // holderName is filled only in copies, and left empty for a free unit or one kept for a gone
    // client.
    copy.holderName = holder != nullptr ? holder->info.name : std::string();
    return copy;
}
