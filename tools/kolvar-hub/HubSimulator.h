#pragma once

#include "HubClient.h"
#include "HubClientList.h"
#include "HubFrameReader.h"
#include "HubOptions.h"
#include "HubServer.h"
#include "HubStateMonitor.h"
#include "HubTrace.h"
#include "HubUnit.h"
#include "HubUnitRules.h"
#include "hub/HubProtocol.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/** A hardware hub with simulated Kolvar units, serving plug-in instances over TCP.

    It echoes every "PLUG" registration and then lists its units with "AHWL" (1 free, 0 held).
    A registered client claims a unit with "HATG": the claim is granted even when another
    client holds the unit, which then gets "CTHL" with 1 and loses it; unknown or unplugged
    units are refused. The holder's "CTRL" values are kept per unit, and while a unit is held
    its gain-reduction reading goes to the holder as control 22. Units can be moved, unplugged,
    plugged in again, removed and added through the methods below, as a person at the hardware
    would; every change of availability is announced to all registered clients: the holder of a
    unit that goes away learns it from "CTHL" 0, everyone else from "AHWL" (0xFF for a unit
    that is gone, unplugged or removed, and 1 when it is back).

    One thread serves all connections (HubServer); the units follow HubUnitRules. The methods
    may be called from any thread.
*/
class HubSimulator
{
public:
    using Controls = HubUnit::Controls;
    using Milliseconds = std::chrono::milliseconds;
    using Options = HubOptions;
    using Unit = HubUnit;
    using Client = HubClient;

    /** Receives trace lines, on the hub's threads. */
    using TraceFunction = HubTrace::Function;

    /** Sees every message received, on the serving thread; it must not call the simulator. */
    using MessageObserver = HubServer::MessageObserver;

    explicit HubSimulator (Options options);

    /** Both must be set before start(). */
    void setTrace (TraceFunction function);
    void setMessageObserver (MessageObserver observer);

    /** Binds and starts serving; throws a Poco::Exception when the address cannot be bound. */
    void start();
    void stop();

    /** The port actually listened on, once started. */
    int getPort() const noexcept { return server.getPort(); }

    std::vector<Unit> getUnits() const;
    std::optional<Unit> findUnit (const std::string& name) const;
    std::vector<Client> getClients() const;
    size_t getNumRegisteredClients() const;

    /** A control moved on the unit: stored, and sent to the holder. False for an unknown unit or id. */
    bool moveControl (const std::string& unitName, int controlId, uint16_t value);
    /** Unplugs a unit: its holder gets "CTHL" 0 and loses it, everyone else "AHWL" 0xFF; claims
        are refused until reconnected. */
    bool disconnectUnit (const std::string& unitName);
    /** Plugs an unplugged unit in again and lists it as free to everyone. */
    bool reconnectUnit (const std::string& unitName);
    /** Removes a unit: its holder gets "CTHL" 0, everyone gets "AHWL" 0xFF. */
    bool removeUnit (const std::string& unitName);
    /** Adds a unit with a new name of 1 to 64 bytes and lists it as free to everyone. */
    bool addUnit (const std::string& unitName);
    /** Closes every client connection; units held by them become free. */
    void dropAllConnections();
    /** Frees at once every unit kept for a client that has gone (see keepUnitsOfGoneClients), as
        a hub does once it notices that the connection is dead. */
    void letGoneClientsGo();
    /** Stops reading from the clients, as a hub that hangs would, or starts again; what they
        send piles up meanwhile. Returns once the serving thread has taken it in. */
    void setReading (bool shouldRead);

    /** Waits until the condition, checked after each change of units or clients, holds. */
    bool waitUntil (const std::function<bool()>& condition, Milliseconds timeout) const;
    bool waitForRegisteredClients (size_t count, Milliseconds timeout) const;
    /** Waits until the unit is held by the client registered under that name (empty: free). */
    bool waitForHolder (const std::string& unitName, const std::string& clientName, Milliseconds timeout) const;
    bool waitForControl (const std::string& unitName, int controlId, uint16_t value, Milliseconds timeout) const;

    /** Loopback, any free port, units named by makeUnitNames: what a test usually wants. */
    static Options onFreePort (int numUnits, double meterHz = 0.0);

    /** "Kolvar-001", "Kolvar-002", …: ten characters each. */
    static std::vector<std::string> makeUnitNames (int count);
    /** The values a new unit starts with, those of the plug-in's defaults. */
    static Controls getDefaultControls() { return HubUnit::getDefaultControls(); }

private:
    /** Applies a change to the units under the state lock, and tells waiters when it was made. */
    bool changeUnits (const std::function<bool()>& change);

    const Options options;
    HubTrace trace;
    HubStateMonitor monitor;
    HubClientList clients;
    HubUnitRules rules;
    HubServer server; // last: it stops serving before the rest goes
};
