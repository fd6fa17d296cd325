#pragma once

#include "HubClientList.h"
#include "HubFrameReader.h"
#include "HubOptions.h"
#include "HubUnit.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

/** The simulated hub's units and the rules they follow: registration, claims, control values,
    availability, meter readings, and units unplugged, plugged in, removed or added.

    A registered client claims a unit with "HATG": the claim is granted even when another client
    holds the unit, which then gets "CTHL" with 1 and loses it; unknown or unplugged units are
    refused. Every change of availability is announced to all registered clients: the holder of
    a unit that goes away learns it from "CTHL" 0, everyone else from "AHWL" (0xFF for a unit
    that is gone, unplugged or removed, and 1 when it is back). A unit whose holder's connection
    ends is freed at once, or kept for the holder a while when the options say so.

    Everything here is called with the hub's state lock held.
*/
class HubUnitRules
{
public:
    using Clock = std::chrono::steady_clock;

    HubUnitRules (const HubOptions& options, HubClientList& clients);

    /** A message received from a client. */
    void handleMessage (HubClientConnection& from, const HubFrameReader::Message& message);
    /** A client's connection has ended: the unit it holds becomes free, now or once kept long enough. */
    void clientGone (HubClientConnection& client, Clock::time_point now);
    /** Frees the units kept for gone clients whose time is up; returns when the next one is due. */
    std::optional<Clock::time_point> freeKeptUnits (Clock::time_point now);
    /** Every client gone: all units become free, unannounced. */
    void releaseAllUnits();

    // What a person at the hardware does; see HubSimulator.
    bool moveControl (const std::string& unitName, int controlId, uint16_t value);
    bool disconnectUnit (const std::string& unitName);
    bool reconnectUnit (const std::string& unitName);
    bool removeUnit (const std::string& unitName);
    bool addUnit (const std::string& unitName);

    /** Sends each held unit's reading, as it is that many seconds after the hub started, to its holder. */
    void sendMeterReadings (double seconds);

    std::vector<HubUnit> getUnits() const;
    std::optional<HubUnit> findUnit (const std::string& name) const;

private:
    void releaseUnitOf (HubClientConnection& client);
    void registerClient (HubClientConnection& client, const HubFrameReader::Message& message);
    void claimUnit (HubClientConnection& client, const std::string& unitName);
    void setControl (HubClientConnection& client, const HubFrameReader::Message& message);
    void sendUnitList (HubClientConnection& client);
    void takeUnitFromHolder (const HubUnit& unit, uint8_t reason);
    void announce (const std::string& unitName, uint8_t state, int exceptClient = 0);
    HubUnit* find (const std::string& name);
    HubUnit copyUnit (const HubUnit& unit) const;

    const std::chrono::milliseconds keepUnitsOfGoneClients;
    HubClientList& clients;
    std::vector<HubUnit> units;
};
